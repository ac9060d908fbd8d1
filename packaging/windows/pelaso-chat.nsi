; The Windows installer of Pelaso Chat: a per-user install, no administrator rights.
; Built by packaging/windows/build-installer.sh, which passes:
;   /DVERSION=major.minor.patch   /DPROGRAM=<pelaso-chat.exe>   /DOUTFILE=<setup.exe>
;   /DWEBVIEW2_LOADER=<WebView2Loader.dll>   (optional: installed beside the program)
;   /DWEBVIEW2_LICENSE=<licence text>        (with the loader: its licence, installed beside it)
;   /DSIGN_COMMAND=<command %1>              (optional: signs the uninstaller before it is packed)
;   /DWAIT_TICKS=<n>                         (optional: looks for a running copy, 100 ms apart)
;
; Installer switches:  /S  silent (the running program starts it so to update itself: it waits
;                          for that copy to end, then replaces the files and starts it again)
;                      /D=<folder>  another folder (last on the command line, no quotes)
; Uninstaller switches: /S  silent;  /REMOVESETTINGS  with /S: the settings, the program's data
;                          and the stored sign-in go too (asked when interactive)
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION must be defined (see packaging/windows/build-installer.sh)"
!endif
!ifndef PROGRAM
  !error "PROGRAM must be defined (see packaging/windows/build-installer.sh)"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined (see packaging/windows/build-installer.sh)"
!endif

!define PRODUCT "Pelaso Chat"
!define EXE "pelaso-chat.exe"
!define PUBLISHER "Pelaso"
; The program's single-instance lock is Local\<app id>.<user SID>.instance.
!define APP_ID "id.pelaso.Chat"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PelasoChat"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "PelasoChat"
; How long the installer waits for a running copy to end: looks 100 ms apart (a minute unless
; the build says otherwise).
!ifndef WAIT_TICKS
  !define WAIT_TICKS 600
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!ifdef SIGN_COMMAND
  !uninstfinalize '${SIGN_COMMAND}'
!endif

!define MUI_ICON "${__FILEDIR__}\installer.ico"
!define MUI_UNICON "${__FILEDIR__}\installer.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Indonesian"

Var Upgrade  ; 1 when a copy was installed here before

; $R0 = the signed-in user's SID as text ("" when it cannot be read).
!macro UserSid
  StrCpy $R0 ""
  System::Call 'advapi32::OpenProcessToken(p -1, i 8, *p .r1) i .r0'
  ${If} $0 <> 0
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p 0, i 0, *i .r2)'
    System::Alloc $2
    Pop $3
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r3, i r2, *i .r2) i .r0'
    ${If} $0 <> 0
      System::Call '*$3(p .r4)'
      System::Call 'advapi32::ConvertSidToStringSidW(p r4, *p .r5) i .r0'
      ${If} $0 <> 0
        System::Call 'kernel32::lstrcpynW(w .R0, p r5, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::LocalFree(p r5)'
      ${EndIf}
    ${EndIf}
    System::Free $3
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
!macroend

; Waits until no copy of the program runs for this user (its lock is gone): silently up to
; WAIT_TICKS looks; interactively two seconds, then the user is asked to close it and may try
; again. $R1 = 1 when it is gone, 0 when the wait gave up or the user cancelled.
!macro WaitForRunningCopy
  !insertmacro UserSid
  StrCpy $R1 1
  StrCpy $R3 ${WAIT_TICKS}
  ${IfNot} ${Silent}
    StrCpy $R3 20
  ${EndIf}
  ${If} $R0 != ""
    StrCpy $R2 0
    ${Do}
      ; SYNCHRONIZE: enough to see that the lock exists.
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${APP_ID}.$R0.instance") p .r0'
      ${If} $0 = 0
        ${Break}
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r0)'
      ${If} $R2 >= $R3
        StrCpy $R1 0
        ${If} ${Silent}
          ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} masih berjalan. Tutup aplikasinya (juga dari ikonnya di baki sistem), lalu pilih Coba lagi." IDCANCEL +3
        StrCpy $R1 1
        StrCpy $R2 0
        ${If} $R1 = 0
          ${Break}
        ${EndIf}
      ${EndIf}
      Sleep 100
      IntOp $R2 $R2 + 1
    ${Loop}
  ${EndIf}
!macroend

Function .onInit
  SetShellVarContext current
  StrCpy $Upgrade 0
  ${If} ${FileExists} "$INSTDIR\${EXE}"
    StrCpy $Upgrade 1
  ${EndIf}
FunctionEnd

Section "Pelaso Chat" SecMain
  SetShellVarContext current
  !insertmacro WaitForRunningCopy
  ${If} $R1 = 0
    SetErrorLevel 2
    Abort "${PRODUCT} masih berjalan."
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "/oname=${EXE}" "${PROGRAM}"
  !ifdef WEBVIEW2_LOADER
    File "/oname=WebView2Loader.dll" "${WEBVIEW2_LOADER}"
    File "/oname=WebView2Loader-LICENSE.txt" "${WEBVIEW2_LICENSE}"
  !endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; An update (a silent install over an installed copy) starts the program again.
  ${If} ${Silent}
  ${AndIf} $Upgrade = 1
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
SectionEnd

Var RemoveSettings

Function un.onInit
  SetShellVarContext current
  StrCpy $RemoveSettings 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  ${IfNot} ${Errors}
    StrCpy $RemoveSettings 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro WaitForRunningCopy
  ${If} $R1 = 0
    SetErrorLevel 2
    Abort "${PRODUCT} masih berjalan."
  ${EndIf}
  ${IfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION "Hapus juga pengaturan dan sesi login ${PRODUCT} di komputer ini?" /SD IDNO IDNO keep
    StrCpy $RemoveSettings 1
    keep:
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\WebView2Loader-LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ${If} $RemoveSettings = 1
    ; settings.json (the roaming application data) and what the program keeps on this PC; never
    ; a folder at the root of a drive when the shell names no such folder
    ${If} $APPDATA != ""
      RMDir /r "$APPDATA\pelaso-chat"
    ${EndIf}
    ${If} $LOCALAPPDATA != ""
      RMDir /r "$LOCALAPPDATA\pelaso-chat"
    ${EndIf}
    ; The stored sign-in: generic credentials "pelaso-chat:<service address>".
    System::Call 'advapi32::CredEnumerateW(w "pelaso-chat:*", i 0, *i .r1, *p .r2) i .r0'
    ${If} $0 <> 0
      StrCpy $3 0
      ${DoWhile} $3 < $1
        IntOp $4 $3 * ${NSIS_PTR_SIZE}
        IntPtrOp $5 $2 + $4
        System::Call '*$5(p .r6)'
        ; CREDENTIALW: Flags, Type, TargetName
        System::Call '*$6(i, i .r7, w .r8)'
        System::Call 'advapi32::CredDeleteW(w r8, i r7, i 0)'
        IntOp $3 $3 + 1
      ${Loop}
      System::Call 'advapi32::CredFree(p r2)'
    ${EndIf}
  ${EndIf}
SectionEnd
