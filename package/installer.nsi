; The installer of Sightvantage 2004, built by makensis with
;   -DVERSION=... -DTREE=<staged tree> -DSOUNDS=<list> -DOUTFILE=<setup.exe> -DICON=<.ico>
; It installs below the simulator's folder (the one that holds FS9.EXE). The
; folder page starts from the folder the simulator's own setup records in the
; registry; one function decides every folder, chosen on the page or given
; with /D= to a silent install.
;
; Exit codes of a silent install: 0 installed; 2 the folder holds no FS9.EXE
; (nothing installed); 3 the module is in use by a running simulator (nothing
; installed).
; Silent options: /REPLACEKEYS replaces the key file with the new defaults.
; Silent uninstall options: /REMOVESETTINGS also removes the pilot's settings.
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
Name "Sightvantage 2004"
Caption "Sightvantage 2004 ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Microsoft Games\Flight Simulator 9"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Sightvantage 2004"
VIAddVersionKey "FileDescription" "Sightvantage 2004 setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Sightvantage 2004 authors"
VIAddVersionKey "LegalCopyright" "MIT licence"

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "Sections.nsh"

!define SIM_KEY "SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
!define SETTINGS_KEY "${SIM_KEY}\Sightvantage"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sightvantage2004"
!define UNINSTALLER "Sightvantage\Uninstall Sightvantage 2004.exe"
!define PUBLISHER "The Sightvantage 2004 authors"
!define KEY_FILE "Sightvantage2004.cfg"
!define DEFAULT_KEY_FILE "Sightvantage2004-default.cfg"
!define EXIT_NO_SIMULATOR 2
!define EXIT_MODULE_IN_USE 3

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Sightvantage 2004 ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs Sightvantage 2004 ${VERSION}, the camera and view add-on for Microsoft Flight Simulator 2004, into the simulator's folder.$\r$\n$\r$\nClose the simulator before you go on.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the folder of Flight Simulator 2004: the folder that holds FS9.EXE. The module goes into its Modules folder."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_COMPONENTSPAGE_TEXT_TOP "The module and its files are always installed. A key file of your own is kept unless you tick the box; the new default keys lie beside it as ${DEFAULT_KEY_FILE}."
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Sightvantage\Manual.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Your settings are the key file with its backups, the log and the settings in the registry. Preset files you saved elsewhere are left: the module keeps no list of them. Copies in the VirtualStore of your own account are removed too; those of other users are not reached."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- the folder ----

; Decides the folder in $INSTDIR. $R9 on return: "ok" (it holds FS9.EXE),
; "parent" (a Modules folder whose parent holds FS9.EXE; $R8 is the parent)
; or "refuse".
Function DecideFolder
  ; A trailing backslash (the registry value has one) is no part of the name.
  StrCpy $R7 $INSTDIR 1 -1
  ${If} $R7 == "\"
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\FS9.EXE"
    StrCpy $R9 "ok"
    Return
  ${EndIf}
  ${GetFileName} "$INSTDIR" $R7
  ${GetParent} "$INSTDIR" $R8
  ${If} $R7 == "Modules"
  ${AndIf} ${FileExists} "$R8\FS9.EXE"
    StrCpy $R9 "parent"
    Return
  ${EndIf}
  StrCpy $R9 "refuse"
FunctionEnd

Function FolderPageLeave
  Call DecideFolder
  ${If} $R9 == "ok"
    Return
  ${EndIf}
  ${If} $R9 == "parent"
    MessageBox MB_YESNO|MB_ICONQUESTION "$INSTDIR is the simulator's Modules folder. Sightvantage 2004 is installed into the simulator's own folder, and puts the module into Modules itself.$\r$\n$\r$\nInstall into $R8?" IDYES useParent
    Abort
  useParent:
    StrCpy $INSTDIR $R8
    ; The page takes the folder from its field again as it closes.
    FindWindow $R7 "#32770" "" $HWNDPARENT
    GetDlgItem $R7 $R7 1019
    SendMessage $R7 ${WM_SETTEXT} 0 "STR:$R8"
    Return
  ${EndIf}
  MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR does not hold FS9.EXE.$\r$\n$\r$\nChoose the folder of Flight Simulator 2004, the one that holds FS9.EXE."
  Abort
FunctionEnd

Section "-Module" SecModule
SectionEnd

Section /o "Replace my key file with the new defaults" SecReplaceKeys
SectionEnd

Function .onInit
  ; The simulator is a 32-bit program: its value lies in the 32-bit view.
  SetRegView 32
  ; A folder given with /D= wins over the registry.
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/D=" $2
  ${If} ${Errors}
    ReadRegStr $0 HKLM "${SIM_KEY}" "EXE Path"
    ${If} $0 != ""
      ; Shown without the value's trailing backslash.
      StrCpy $3 $0 1 -1
      ${If} $3 == "\"
        StrCpy $0 $0 -1
      ${EndIf}
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/REPLACEKEYS" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecReplaceKeys}
  ${EndIf}
  ${If} ${Silent}
    Call DecideFolder
    ${If} $R9 != "ok"
      SetErrorLevel ${EXIT_NO_SIMULATOR}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; $R9 on return: 1 when the file holds exactly what the module writes for an
; empty table (the header and its blank lines), 0 otherwise.
Function IsEmptyKeyFile
  Pop $R6
  StrCpy $R9 0
  ClearErrors
  FileOpen $R5 $R6 r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileRead $R5 $R1
  FileRead $R5 $R2
  FileRead $R5 $R3
  ClearErrors
  FileRead $R5 $R4
  ${If} ${Errors}
  ${AndIf} $R1 S== "[Keyboard]$\r$\n"
  ${AndIf} $R2 S== "$\r$\n"
  ${AndIf} $R3 S== "$\r$\n"
    StrCpy $R9 1
  ${EndIf}
  FileClose $R5
FunctionEnd

; The module file stays locked while a simulator has it loaded: found before
; anything is copied, so the install never ends with the old module in place.
Function CheckModuleNotInUse
  ${IfNot} ${FileExists} "$INSTDIR\Modules\Sightvantage2004.dll"
    Return
  ${EndIf}
  retry:
    ClearErrors
    FileOpen $R0 "$INSTDIR\Modules\Sightvantage2004.dll" a
    ${IfNot} ${Errors}
      FileClose $R0
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_MODULE_IN_USE}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Sightvantage 2004 is in use: a running Flight Simulator has the module loaded, so it cannot be replaced.$\r$\n$\r$\nClose the simulator, then click Retry." IDRETRY retry
  DetailPrint "Not installed: the module is in use by a running simulator."
  SetErrorLevel ${EXIT_MODULE_IN_USE}
  Abort "The module is in use by a running simulator: nothing was installed."
FunctionEnd

; The key file in the folder on the stack (it exists): the defaults in place
; of an empty one, or of any one when the pilot asked, the old one kept.
Function UpdateKeyFile
  Pop $R0
  Push "$R0\${KEY_FILE}"
  Call IsEmptyKeyFile
  ${If} $R9 == 1
    DetailPrint "The key file in $R0 held no keys: the default keys put in place."
    CopyFiles /SILENT "$INSTDIR\${DEFAULT_KEY_FILE}" "$R0\${KEY_FILE}"
  ${ElseIf} ${SectionIsSelected} ${SecReplaceKeys}
    Delete "$R0\${KEY_FILE}.pre-${VERSION}"
    Rename "$R0\${KEY_FILE}" "$R0\${KEY_FILE}.pre-${VERSION}"
    DetailPrint "Your key file in $R0 kept as ${KEY_FILE}.pre-${VERSION}."
    CopyFiles /SILENT "$INSTDIR\${DEFAULT_KEY_FILE}" "$R0\${KEY_FILE}"
  ${EndIf}
FunctionEnd

Section "-Files"
  SetRegView 32
  Call CheckModuleNotInUse
  SetOutPath "$INSTDIR\Modules"
  File "${TREE}\Modules\Sightvantage2004.dll"
  SetOutPath "$INSTDIR\Sightvantage\Sound"
  File "${TREE}\Sightvantage\Sound\*.wav"
  SetOutPath "$INSTDIR\Sightvantage"
  File "${TREE}\Sightvantage\Manual.html"
  File "${TREE}\Sightvantage\LICENSE.txt"
  File "/oname=Sightvantage2004.ico" "${ICON}"
  SetOutPath "$INSTDIR"
  ; The new defaults always lie beside the pilot's own key file.
  File "/oname=${DEFAULT_KEY_FILE}" "${TREE}\${KEY_FILE}"
  ; A key file of the pilot's is kept, except the empty one an earlier
  ; version wrote at its first start (it would keep the defaults away for
  ; ever), or when the pilot asked for the new defaults.
  ${If} ${FileExists} "$INSTDIR\${KEY_FILE}"
    Push "$INSTDIR"
    Call UpdateKeyFile
  ${Else}
    File "${TREE}\${KEY_FILE}"
  ${EndIf}
  ; With the simulator under Program Files on Vista and later, the pilot's
  ; VirtualStore copy is the one the simulator reads: the same rules there.
  StrCpy $0 $INSTDIR "" 3
  ${If} ${FileExists} "$LOCALAPPDATA\VirtualStore\$0\${KEY_FILE}"
    Push "$LOCALAPPDATA\VirtualStore\$0"
    Call UpdateKeyFile
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${GetSize} "$INSTDIR\Sightvantage" "/S=0K" $0 $1 $2
  ${GetSize} "$INSTDIR\Modules" "/M=Sightvantage2004.dll /S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Sightvantage 2004"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Sightvantage\Sightvantage2004.ico"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecReplaceKeys} "Your key file is kept as ${KEY_FILE}.pre-${VERSION}, and the new default keys take its place."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- the uninstaller ----

; Removes what the installer put in place. The pilot's settings stay unless
; asked for.
Section "-un.Files"
  SetRegView 32
  ; The uninstaller lies in <simulator>\Sightvantage.
  ${GetParent} "$INSTDIR" $0
  Delete "$0\Modules\Sightvantage2004.dll"
  ; One Delete per effect sound, written by the build.
  !include "${SOUNDS}"
  Delete "$0\Sightvantage\Manual.html"
  Delete "$0\Sightvantage\LICENSE.txt"
  Delete "$0\Sightvantage\Sightvantage2004.ico"
  Delete "$0\${DEFAULT_KEY_FILE}"
  Delete "$0\${UNINSTALLER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The files of the pilot's in one folder: the key file, its backups, the log.
!macro RemoveSettingsIn folder
  Delete "${folder}\${KEY_FILE}"
  Delete "${folder}\${KEY_FILE}.bak"
  Delete "${folder}\${KEY_FILE}.pre-*"
  Delete "${folder}\Sightvantage2004.log"
  Delete "${folder}\Sightvantage2004.log.old"
!macroend

Section /o "un.Also remove my settings" SecUnSettings
  SetRegView 32
  ${GetParent} "$INSTDIR" $0
  !insertmacro RemoveSettingsIn "$0"
  ; The current user's VirtualStore copy of the simulator's folder (Vista and
  ; later, simulator under Program Files): "C:\X" lies in VirtualStore\X.
  StrCpy $1 $0 "" 3
  ${If} ${FileExists} "$LOCALAPPDATA\VirtualStore\$1\*.*"
    !insertmacro RemoveSettingsIn "$LOCALAPPDATA\VirtualStore\$1"
  ${EndIf}
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DetailPrint "Preset files you saved elsewhere are left: the module keeps no list of them."
  DetailPrint "Other users' VirtualStore copies are not reached."
SectionEnd

Section "-un.Folders"
  ${GetParent} "$INSTDIR" $0
  ; Folders go only when nothing of the pilot's is left in them.
  RMDir "$0\Sightvantage\Sound"
  RMDir "$0\Sightvantage"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} "Removes the key file, its backups (.bak, .pre-...), the log and its .log.old, and the settings in the registry."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
