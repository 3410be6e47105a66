; The per-user installer of KALVO for Windows, built by tools/windows with Debian's makensis:
; no administrator rights, the programs in %LOCALAPPDATA%\Programs\KALVO, a Start-menu entry,
; and an uninstaller that leaves the user's state file (%APPDATA%\KALVO\kalvo.ini) alone.
; makensis -DVERSION=1.0.0.1 -DFILES=<folder with the .exe files> -DSOURCE=<source folder>
;          -DOUTFILE=<installer> kalvo.nsi
Unicode true
; The programs are 64-bit, and so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KALVO"

Name "KALVO ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\KALVO"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "KALVO"
VIAddVersionKey "FileDescription" "KALVO installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "the KALVO authors"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "KALVO"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${FILES}/kalvo.exe"
    File "${FILES}/kalvo-keys.exe"
    File /oname=README.md "${SOURCE}/README.md"
    File /oname=LICENSE.txt "${SOURCE}/LICENSE"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\KALVO.lnk" "$INSTDIR\kalvo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "KALVO"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the KALVO authors"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kalvo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the state file and the window's settings in
; %APPDATA%\KALVO are the user's.
Section "Uninstall"
    SetShellVarContext current
    Delete "$INSTDIR\kalvo.exe"
    Delete "$INSTDIR\kalvo-keys.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\KALVO.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
