; Wexel's installer, made by makensis from the Windows build
; (cmake/windows_package.cmake passes the defines VERSION, SAVER, LIBRARY,
; LIBRARY_LICENSE, LICENSE, ICON and OUTPUT).
;
; Windows' Screen Saver Settings list the .scr files of the system folder, so
; the saver goes there. Dawn's DLL has a name too general for the system
; folder: it goes, with its licence and the uninstaller, into a folder of the
; saver's own, System32\Wexel, where the saver looks for it, and so does
; Wexel's own licence, which the installer also shows before it installs.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' dates stay out of the installer, which is then the same bytes
; from every build of a commit.
SetDateSave off
ManifestDPIAware true
RequestExecutionLevel admin

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wexel"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Wexel"
OutFile "${OUTPUT}"
InstallDir "$SYSDIR\Wexel"
BrandingText "Wexel ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Wexel"
VIAddVersionKey /LANG=1033 "CompanyName" "Orbenta"
VIAddVersionKey /LANG=1033 "FileDescription" "Wexel Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 Orbenta, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEPAGE_TEXT "This installs the Wexel screen saver for everyone on this computer.$\r$\n$\r$\nClick Next to go on."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Make Wexel the screen saver and open Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION MakeWexelCurrent
!define MUI_LICENSEPAGE_TEXT_TOP "Wexel is free software under the MIT licence:"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Click Next to go on."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Adds the DLL's name to the list in $1 when it cannot be loaded.
!macro CheckRuntime name
  System::Call 'kernel32::LoadLibraryW(w "${name}") p .r0'
  ${If} $0 P= 0
    ${If} $1 == ""
      StrCpy $1 "${name}"
    ${Else}
      StrCpy $1 "$1, ${name}"
      StrCpy $2 "are"
    ${EndIf}
  ${Else}
    System::Call 'kernel32::FreeLibrary(p r0)'
  ${EndIf}
!macroend

; Dawn's DLL needs Microsoft's C++ runtime, which a fresh Windows may lack.
; The installer tells it as the saver would (src/platform/win32/gpu_library.cpp),
; in a box captioned "Wexel", and installs all the same.
Function .onInit
  StrCpy $1 ""
  StrCpy $2 "is"
  !insertmacro CheckRuntime "msvcp140.dll"
  !insertmacro CheckRuntime "vcruntime140.dll"
  !insertmacro CheckRuntime "vcruntime140_1.dll"
  ${If} $1 != ""
  ${AndIfNot} ${Silent}
    ; In a register: System::Call would end a quoted text at its own quotes.
    StrCpy $3 "Wexel needs the Microsoft Visual C++ runtime, and $1 $2 missing. Install Microsoft's $\"Visual C++ Redistributable for Visual Studio 2015–2022, x64$\" (https://aka.ms/vs/17/release/vc_redist.x64.exe), then start Wexel again."
    System::Call 'user32::MessageBoxW(p 0, w r3, w "Wexel", i 0x30) i'
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=webgpu_wrapper.dll" "${LIBRARY}"
  File "/oname=webgpu_wrapper.LICENSE" "${LIBRARY_LICENSE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$SYSDIR"
  File "/oname=wexel-saver.scr" "${SAVER}"

  ; Apps & features.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Wexel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orbenta"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\wexel-saver.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=wexel-saver.scr /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The finish page's offer: what Screen Saver Settings would write, then the
; page itself, for the wait time and a preview.
Function MakeWexelCurrent
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\wexel-saver.scr"
  ; SPI_SETSCREENSAVEACTIVE, saved and announced to every program.
  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 3) i'
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

Section "Uninstall"
  ; Screen Saver Settings may have written the path in its short form.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 != ""
    GetFullPathName /SHORT $1 "$SYSDIR\wexel-saver.scr"
    GetFullPathName /SHORT $2 "$0"
    ${If} $0 == "$SYSDIR\wexel-saver.scr"
    ${OrIf} $2 == $1
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
  ${EndIf}
  Delete /REBOOTOK "$SYSDIR\wexel-saver.scr"
  Delete /REBOOTOK "$INSTDIR\webgpu_wrapper.dll"
  Delete "$INSTDIR\webgpu_wrapper.LICENSE"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
