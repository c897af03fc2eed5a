#!/usr/bin/env bash
# One Xvfb, one Wine prefix and one persistent wineserver for a whole test run.
#   wine-env.sh start STATE_DIR   |   wine-env.sh stop STATE_DIR
set -u
cmd=$1
state=$2
mkdir -p "$state"
export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
  if [ -f "$state/display" ]; then DISPLAY=$(cat "$state/display") wineserver -k 2>/dev/null; fi
  if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null; rm -f "$state/xvfb.pid"; fi
  rm -f "$state/display"
}

case "$cmd" in
  start)
    stop
    exec 3>"$state/display.tmp"
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    exec 3>&-
    for _ in $(seq 1 100); do [ -s "$state/display.tmp" ] && break; sleep 0.1; done
    [ -s "$state/display.tmp" ] || { echo "Xvfb did not start"; cat "$state/xvfb.log"; exit 1; }
    echo ":$(tr -d '\n' <"$state/display.tmp")" >"$state/display"
    rm -f "$state/display.tmp"
    export DISPLAY=$(cat "$state/display")
    if [ ! -f "$state/prefix/system.reg" ]; then
      wineboot --init </dev/null >"$state/wineboot.log" 2>&1 || { cat "$state/wineboot.log"; exit 1; }
    fi
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    # The prefix's first process starts its services, which keep that
    # process's streams open: start them here, away from any test's pipes.
    # Without a window manager, unmanaged windows show at once: a message
    # box then takes milliseconds instead of two seconds.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
    # The desktop process belongs to the whole run: started by a test, it
    # would end with that test and every later window would wait for a new one.
    setsid wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 100); do pgrep -f 'explorer.exe /desktop' >/dev/null && break; sleep 0.1; done
    echo "wine ready on $DISPLAY"
    ;;
  stop)
    stop
    echo "wine stopped"
    ;;
esac
