; SPDX-License-Identifier: MIT
; The ledcfg installer. Built by scripts/windows.sh with
;   makensis -DVERSION=41.20.257+g1a2b3c4d5e -DNUMBERS=41.20.257.0 -DSOURCE=folder
;            -DFILES=files.nsh -DPATHTOOL=ledcfg-path.exe -DOUTFILE=setup.exe ledcfg.nsi
; SOURCE is the portable folder; FILES lists its files for the uninstaller, so
; that it removes what it installed and nothing else. PATHTOOL puts the
; folder on PATH and takes it off again: NSIS's own strings hold 1,024
; characters, and many machines' PATH is longer.
;
; One install per machine: the setup finds the last one through its
; Add/Remove Programs entry, offers its folder, and has that version's own
; uninstaller take it away first, so that nothing of it (its files, its PATH
; entry) outlives it. An older version than the one installed asks first.
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "WordFunc.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ledcfg"
; The window's name in Chinese, as the window itself is: one name in every
; language, so that the uninstaller finds it whichever language it runs in.
!define SHORTCUT "LED屏配置.lnk"
!define ICON "${__FILEDIR__}\..\..\data\ledcfg.ico"

Name "ledcfg ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ledcfg"
RequestExecutionLevel admin
BrandingText " "

VIProductVersion "${NUMBERS}"
VIFileVersion "${NUMBERS}"
VIAddVersionKey /LANG=0 "ProductName" "ledcfg"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "ledcfg setup"
VIAddVersionKey /LANG=0 "CompanyName" "The ledcfg developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 The ledcfg developers. MIT licence."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is taken where Windows speaks neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

; What the Qt libraries it carries run on: Windows 10 version 1809 (build
; 17763) or later, 64-bit.
!define OLDEST_BUILD 17763

LangString TooOld ${LANG_ENGLISH} "ledcfg needs Windows 10 version 1809 (64-bit) or later; this is an older Windows."
LangString TooOld ${LANG_SIMPCHINESE} "ledcfg 需要 Windows 10 1809 版（64 位）或更高版本；本机的 Windows 版本过低。"
LangString Older ${LANG_ENGLISH} "ledcfg $R1 is installed, which is newer than this setup's ${VERSION}. Install the older version over it?"
LangString Older ${LANG_SIMPCHINESE} "本机已安装 ledcfg $R1，比本安装程序的 ${VERSION} 更新。仍要用旧版本覆盖它吗？"
LangString Running ${LANG_ENGLISH} "ledcfg is running from $R0. Close the window and every ledcfg-cli, then choose Retry."
LangString Running ${LANG_SIMPCHINESE} "ledcfg 正在运行（$R0）。请关闭窗口和所有 ledcfg-cli，然后选择“重试”。"
LangString OldStays ${LANG_ENGLISH} "The installed ledcfg in $R0 could not be removed; nothing was changed."
LangString OldStays ${LANG_SIMPCHINESE} "无法卸载 $R0 中已安装的 ledcfg；未做任何更改。"
LangString Later ${LANG_ENGLISH} "Some files of ledcfg are in use: they are removed when Windows starts again."
LangString Later ${LANG_SIMPCHINESE} "ledcfg 的部分文件正在使用，将在 Windows 下次启动时删除。"
LangString NotOnPath ${LANG_ENGLISH} "ledcfg-cli could not be put on PATH"
LangString NotOnPath ${LANG_SIMPCHINESE} "无法将 ledcfg-cli 加入 PATH"
LangString SectionProgramName ${LANG_ENGLISH} "ledcfg"
LangString SectionProgramName ${LANG_SIMPCHINESE} "ledcfg 程序"
LangString SectionDesktopName ${LANG_ENGLISH} "Desktop shortcut"
LangString SectionDesktopName ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString SectionPathName ${LANG_ENGLISH} "ledcfg-cli on PATH"
LangString SectionPathName ${LANG_SIMPCHINESE} "将 ledcfg-cli 加入 PATH"

; Whether a program of the folder $R0 runs: Windows lets nobody write to a
; program file while it runs. $R2 is 1 when one does.
!macro ProgramsRunning un
Function ${un}ProgramsRunning
  StrCpy $R2 0
  ${If} ${FileExists} "$R0\ledcfg.exe"
    ClearErrors
    FileOpen $0 "$R0\ledcfg.exe" a
    ${If} ${Errors}
      StrCpy $R2 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
  ${If} ${FileExists} "$R0\ledcfg-cli.exe"
    ClearErrors
    FileOpen $0 "$R0\ledcfg-cli.exe" a
    ${If} ${Errors}
      StrCpy $R2 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
FunctionEnd

; Asks until the programs of $R0 are closed; a silent run, or the operator's
; Cancel, ends with exit 3 and nothing changed.
Function ${un}WaitForProgramsClosed
  ${Do}
    Call ${un}ProgramsRunning
    ${If} $R2 == 0
      Return
    ${EndIf}
    MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$(Running)" /SD IDCANCEL IDRETRY again
    SetErrorLevel 3
    Quit
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro ProgramsRunning ""
!insertmacro ProgramsRunning "un."

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ${WinVerGetBuild} $0
  ${IfNot} ${RunningX64}
  ${OrIfNot} ${AtLeastWin10}
  ${OrIf} $0 < ${OLDEST_BUILD}
    MessageBox MB_ICONSTOP|MB_OK "$(TooOld)" /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  ; The folder of the install there is, unless another was given (/D=).
  ; Read here, in the 64-bit registry it was written to: InstallDirRegKey
  ; reads the 32-bit one.
  ReadRegStr $0 HKLM "${KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\ledcfg"
    StrCpy $INSTDIR $0
  ${EndIf}
  ; Installs before version numbers were kept are older than any with them.
  ReadRegStr $R1 HKLM "${KEY}" "DisplayVersion"
  ReadRegStr $0 HKLM "${KEY}" "VersionNumbers"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${NUMBERS}" $1
    ${If} $1 == 1
      MessageBox MB_ICONQUESTION|MB_YESNO|MB_DEFBUTTON2 "$(Older)" /SD IDNO IDYES older
      SetErrorLevel 2
      Quit
      older:
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; The install there is, wherever it went, taken away by its own uninstaller:
; what this version no longer carries goes with it.
Function RemoveInstalled
  ReadRegStr $R0 HKLM "${KEY}" "InstallLocation"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\uninstall.exe"
    StrCpy $R0 "$INSTDIR"
  ${EndIf}
  Call WaitForProgramsClosed
  ${IfNot} ${FileExists} "$R0\uninstall.exe"
    Return
  ${EndIf}
  InitPluginsDir
  CopyFiles /SILENT "$R0\uninstall.exe" "$PLUGINSDIR\installed-uninstall.exe"
  ; Run from the copy, which waits for it; _?= names the folder it removes.
  ExecWait '"$PLUGINSDIR\installed-uninstall.exe" /S _?=$R0' $0
  ${If} $0 != 0
    MessageBox MB_ICONSTOP|MB_OK "$(OldStays)" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  Delete "$R0\uninstall.exe"
  RMDir "$R0"
FunctionEnd

Section "$(SectionProgramName)" SectionProgram
  SectionIn RO
  Call RemoveInstalled
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\ledcfg"
  CreateShortcut "$SMPROGRAMS\ledcfg\${SHORTCUT}" "$INSTDIR\ledcfg.exe"
  WriteRegStr HKLM "${KEY}" "DisplayName" "ledcfg ${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "VersionNumbers" "${NUMBERS}"
  WriteRegStr HKLM "${KEY}" "Publisher" "ledcfg"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\ledcfg.exe"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" "$0"
SectionEnd

Section "$(SectionDesktopName)" SectionDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\ledcfg.exe"
SectionEnd

; On by default, also in a silent install: a technician types ledcfg-cli in
; any console opened afterwards.
Section "$(SectionPathName)" SectionPath
  InitPluginsDir
  File "/oname=$PLUGINSDIR\ledcfg-path.exe" "${PATHTOOL}"
  ExecWait '"$PLUGINSDIR\ledcfg-path.exe" add "$INSTDIR"' $0
  ${If} $0 == 0
    WriteRegDWORD HKLM "${KEY}" "OnPath" 1
  ${Else}
    DetailPrint "$(NotOnPath)"
  ${EndIf}
SectionEnd

Section "Uninstall"
  StrCpy $R0 "$INSTDIR"
  Call un.WaitForProgramsClosed
  ReadRegDWORD $0 HKLM "${KEY}" "OnPath"
  ${If} $0 == 1
    InitPluginsDir
    File "/oname=$PLUGINSDIR\ledcfg-path.exe" "${PATHTOOL}"
    ExecWait '"$PLUGINSDIR\ledcfg-path.exe" remove "$INSTDIR"'
  ${EndIf}
  Delete "$DESKTOP\${SHORTCUT}"
  Delete "$SMPROGRAMS\ledcfg\${SHORTCUT}"
  RMDir "$SMPROGRAMS\ledcfg"
  !include "${FILES}"
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  DeleteRegKey HKLM "${KEY}"
  ; A file Windows would not let go of is removed at its next start, and its
  ; folder after it: said, and the run does not end as a clean success.
  ${If} ${RebootFlag}
    RMDir /REBOOTOK "$INSTDIR"
    MessageBox MB_ICONINFORMATION|MB_OK "$(Later)" /SD IDOK
    SetErrorLevel 4
  ${Else}
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd
