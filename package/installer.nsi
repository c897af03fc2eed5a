; The installer of Sightvantage 2004, built by makensis with
;   -DVERSION=... -DTREE=<staged tree> -DSOUNDS=<list> -DOUTFILE=<setup.exe>
; It installs below the simulator's folder, which the simulator's own setup
; records in the registry; without that value it asks for the folder.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "Sightvantage 2004"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Microsoft Games\Flight Simulator 9"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Sightvantage 2004"
VIAddVersionKey "FileDescription" "Sightvantage 2004 setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" ""

!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define SIM_KEY "SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sightvantage2004"
!define UNINSTALLER "Sightvantage\Uninstall Sightvantage 2004.exe"

Var SimFound

Page directory SkipFolderPageWhenFound
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ; The simulator is a 32-bit program: its value lies in the 32-bit view.
  SetRegView 32
  StrCpy $SimFound 0
  ReadRegStr $0 HKLM "${SIM_KEY}" "EXE Path"
  ${If} $0 != ""
    ; A folder given with /D= wins over the registry.
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/D=" $2
    ${If} ${Errors}
      StrCpy $INSTDIR $0
    ${EndIf}
    StrCpy $SimFound 1
  ${EndIf}
FunctionEnd

Function SkipFolderPageWhenFound
  ${If} $SimFound == 1
    Abort
  ${EndIf}
FunctionEnd

Section "Sightvantage 2004"
  SetRegView 32
  SetOutPath "$INSTDIR\Modules"
  File "${TREE}\Modules\Sightvantage2004.dll"
  SetOutPath "$INSTDIR\Sightvantage\Sound"
  File "${TREE}\Sightvantage\Sound\*.wav"
  SetOutPath "$INSTDIR\Sightvantage"
  File "${TREE}\Sightvantage\Manual.html"
  ; A key file already there is the user's: never touched.
  ${IfNot} ${FileExists} "$INSTDIR\Sightvantage2004.cfg"
    SetOutPath "$INSTDIR"
    File "${TREE}\Sightvantage2004.cfg"
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sightvantage 2004"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put in place. The key file stays: the module
; rewrites it at every shut-down, so it is the user's. Presets and the
; settings in the registry stay too.
Section "Uninstall"
  SetRegView 32
  ; The uninstaller lies in <simulator>\Sightvantage.
  ${GetParent} "$INSTDIR" $0
  Delete "$0\Modules\Sightvantage2004.dll"
  ; One Delete per effect sound, written by the build.
  !include "${SOUNDS}"
  Delete "$0\Sightvantage\Manual.html"
  Delete "$0\${UNINSTALLER}"
  ; Folders go only when nothing of the user's is left in them.
  RMDir "$0\Sightvantage\Sound"
  RMDir "$0\Sightvantage"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
