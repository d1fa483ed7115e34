; The per-user installer of angulos for Windows, built by scripts/package
; with Debian's makensis:
;
;   makensis -DVERSION=1.0.0 -DLISTS=DIR -DICON=angulos.ico -DSIZE_KB_WIN64=N
;            -DSIZE_KB_WIN32=N -DOUTFILE=setup.exe angulos.nsi
;
; DIR/files-win64.nsh and DIR/files-win32.nsh install the files of the
; 64- and the 32-bit build (angulos.exe, LEIA-ME.txt, LICENSE.txt and any
; further program of the build), DIR/unfiles.nsh deletes them;
; packaging/windows/make-release.sh writes all three, and SIZE_KB_WIN64 and
; SIZE_KB_WIN32 are the two sets' sizes.  No administrator rights:
; everything goes to the user's own folders and registry.

Unicode true
; One 32-bit installer that starts on every Windows and puts the 64-bit
; programs on a 64-bit Windows, the 32-bit ones on a 32-bit Windows.
Target x86-unicode
SetCompressor /SOLID lzma
; Installed files get the time of installation, so the installer carries
; no time of the build machine's files.
SetDateSave off
ManifestSupportedOS all

!define APPNAME "angulos"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\angulos"

Name "angulos ${VERSION}"
Caption "angulos ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\angulos"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=2070 "ProductName" "angulos"
VIAddVersionKey /LANG=2070 "FileDescription" "Instalador do angulos"
VIAddVersionKey /LANG=2070 "CompanyName" "Os autores do angulos"
VIAddVersionKey /LANG=2070 "LegalCopyright" "Copyright (c) 2026 the angulos authors"
VIAddVersionKey /LANG=2070 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=2070 "ProductVersion" "${VERSION}.0"

; The installation goes straight on to the last page, which says where the
; program went and offers to start it.
AutoCloseWindow true
Page directory
Page instfiles
Page custom FinishPageShow FinishPageLeave "$(^CompletedSubCaption)"
UninstPage uninstConfirm
UninstPage instfiles

; NSIS's own Portuguese file mixes in Brazilian forms; the release speaks
; European Portuguese throughout.
LoadLanguageFile "${__FILEDIR__}/PortugueseEuropean.nlf"

!include "LogicLib.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

Var RunCheckbox

; The last page: the folder the program went to, in a read-only field that
; can be copied from, and "start angulos", ticked.  A silent install (/S)
; shows no page, so it starts nothing.
Function FinishPageShow
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 12u "O angulos foi instalado na pasta:"
  Pop $0
  ${NSD_CreateText} 0 14u 100% 13u "$INSTDIR"
  Pop $0
  SendMessage $0 ${EM_SETREADONLY} 1 0
  ${NSD_CreateCheckbox} 0 38u 100% 12u "&Iniciar o angulos"
  Pop $RunCheckbox
  ${NSD_Check} $RunCheckbox
  ; Nothing is left to go back to or to cancel: the one button closes.
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^CloseBtn)"
  GetDlgItem $0 $HWNDPARENT 2
  EnableWindow $0 0
  GetDlgItem $0 $HWNDPARENT 3
  ShowWindow $0 ${SW_HIDE}
  nsDialogs::Show
FunctionEnd

Function FinishPageLeave
  ${NSD_GetState} $RunCheckbox $0
  ${If} $0 == ${BST_CHECKED}
    Exec '"$INSTDIR\angulos.exe"'
  ${EndIf}
FunctionEnd

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "angulos"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    !include "${LISTS}/files-win64.nsh"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB_WIN64}
  ${Else}
    !include "${LISTS}/files-win32.nsh"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB_WIN32}
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\angulos.lnk" "$INSTDIR\angulos.exe" "" "$INSTDIR\angulos.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "angulos"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Os autores do angulos"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\angulos.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !include "${LISTS}/unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder of the user's programs goes too when angulos made it and
  ; nothing else is in it.
  RMDir "$LOCALAPPDATA\Programs"
  Delete "$SMPROGRAMS\angulos.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
