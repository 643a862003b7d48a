; SPDX-License-Identifier: MIT
; The ledcfg installer. Built by scripts/windows.sh with
;   makensis -DVERSION=x.y -DSOURCE=folder -DFILES=files.nsh -DPATHTOOL=ledcfg-path.exe
;            -DOUTFILE=setup.exe ledcfg.nsi
; SOURCE is the portable folder; FILES lists its files for the uninstaller, so
; that it removes what it installed and nothing else. PATHTOOL puts the
; folder on PATH and takes it off again: NSIS's own strings hold 1,024
; characters, and many machines' PATH is longer.
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "x64.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ledcfg"
!define SHORTCUT "LED Screen Configuration.lnk"

Name "ledcfg ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ledcfg"
RequestExecutionLevel admin

!define MUI_ICON "${SOURCE}\..\..\data\ledcfg.ico"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

; What the Qt libraries it carries run on: Windows 10 version 1809 (build
; 17763) or later, 64-bit.
!define OLDEST_BUILD 17763
!define OLDEST_NAME "Windows 10 version 1809 (64-bit)"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ${WinVerGetBuild} $0
  ${IfNot} ${RunningX64}
  ${OrIfNot} ${AtLeastWin10}
  ${OrIf} $0 < ${OLDEST_BUILD}
    MessageBox MB_ICONSTOP|MB_OK "ledcfg needs ${OLDEST_NAME} or later; this is an older Windows." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "ledcfg" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\ledcfg"
  CreateShortcut "$SMPROGRAMS\ledcfg\${SHORTCUT}" "$INSTDIR\ledcfg.exe"
  WriteRegStr HKLM "${KEY}" "DisplayName" "ledcfg ${VERSION}"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "ledcfg"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\ledcfg.exe"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Desktop shortcut" SectionDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\ledcfg.exe"
SectionEnd

; On by default, also in a silent install: a technician types ledcfg-cli in
; any console opened afterwards.
Section "ledcfg-cli on PATH" SectionPath
  InitPluginsDir
  File "/oname=$PLUGINSDIR\ledcfg-path.exe" "${PATHTOOL}"
  ExecWait '"$PLUGINSDIR\ledcfg-path.exe" add "$INSTDIR"' $0
  ${If} $0 == 0
    WriteRegDWORD HKLM "${KEY}" "OnPath" 1
  ${Else}
    DetailPrint "ledcfg-cli could not be put on PATH"
  ${EndIf}
SectionEnd

Section "Uninstall"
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
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
