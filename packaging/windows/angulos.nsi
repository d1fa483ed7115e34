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

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; NSIS's own Portuguese file mixes in Brazilian forms; the release speaks
; European Portuguese throughout.
LoadLanguageFile "${__FILEDIR__}/PortugueseEuropean.nlf"

!include "LogicLib.nsh"
!include "x64.nsh"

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
