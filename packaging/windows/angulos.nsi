; The per-user installer of angulos for Windows, built by scripts/package
; with Debian's makensis:
;
;   makensis -DVERSION=1.0.0 -DLISTS=DIR -DICON=angulos.ico -DSIZE_KB=N
;            -DOUTFILE=setup.exe angulos.nsi
;
; DIR/files.nsh installs the files (angulos.exe, LEIA-ME.txt, LICENSE.txt
; and any further program of the build), DIR/unfiles.nsh deletes them;
; packaging/windows/make-release.sh writes both.  No administrator rights:
; everything goes to the user's own folders and registry.

Unicode true
; A 64-bit installer for the 64-bit programs: Windows 11 has no 32-bit
; edition, and a 32-bit Windows takes the win32 zip.
Target amd64-unicode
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

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Portuguese.nlf"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "angulos"
  SetOutPath "$INSTDIR"
  !include "${LISTS}/files.nsh"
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
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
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
