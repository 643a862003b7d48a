; SPDX-License-Identifier: MIT
; The ledcfg installer. Built by scripts/windows.sh with
;   makensis -DVERSION=x.y -DSOURCE=folder -DFILES=files.nsh -DOUTFILE=setup.exe ledcfg.nsi
; SOURCE is the portable folder; FILES lists its files for the uninstaller, so
; that it removes what it installed and nothing else.
Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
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

Function .onInit
  SetRegView 64
  SetShellVarContext all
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

Section "Uninstall"
  Delete "$DESKTOP\${SHORTCUT}"
  Delete "$SMPROGRAMS\ledcfg\${SHORTCUT}"
  RMDir "$SMPROGRAMS\ledcfg"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
