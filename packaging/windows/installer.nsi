; Tolvane's Windows installer, built with NSIS from the cross-compiled program
; (cmake --build build-win --target installer, or scripts/windows-package).
; The build writes tolvane.nsi beside it with the facts that have one place
; elsewhere (the version, the program, the icon, the drop target's class, the
; single-instance name) and includes this script.
;
; Why NSIS and not an MSI (wixl): an MSI is what company deployment tools
; take, but wixl builds no dialogs and a per-user MSI that can also install
; for all users takes more than wixl offers. NSIS gives one small .exe that
; installs per user without administrator rights by default, for all users
; on request (/AllUsers, or the first page, which asks for elevation), runs
; silently with /S, and upgrades in place; makensis is in Debian and its
; installers run under a 64-bit-only Wine.
;
; Switches: /S silent; /AllUsers or /CurrentUser (default: as the installed
; version, else per user); /D=FOLDER (last, unquoted) another folder.
; Uninstaller: /S silent; /PURGE also removes the user's own data, which is
; otherwise kept: the state folder (%LOCALAPPDATA%\Tolvane) and the rule sets
; and settings (%APPDATA%\Tolvane).
;
; Exit codes: 0 done; 2 cancelled, or Tolvane was running; 740 a silent
; install or removal for all users without administrator rights.

Unicode true
Target amd64-unicode  ; the program is 64-bit: the installer sees the 64-bit registry and Program Files
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane"
!define CLASSES "Software\Classes"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\tolvane.exe"
!define VERB "Tolvane"
!define VERB_TEXT "用 Tolvane 批量改名"
!define PUBLISHER "Tolvane"
!define ERROR_ELEVATION_REQUIRED 740

Name "Tolvane"
Caption "Tolvane ${VERSION} 安装"
UninstallCaption "卸载 Tolvane"
OutFile "${OUTFILE}"
BrandingText "Tolvane ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "Tolvane"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "FileDescription" "Tolvane ${VERSION} 安装程序"
VIAddVersionKey /LANG=2052 "LegalCopyright" "${PUBLISHER}"

Var Mode          ; CurrentUser or AllUsers
Var ModeFixed     ; 1: by a switch or by the installed version, so not asked
Var GivenDir      ; /D=
Var OldDir        ; the installed version's folder, in this mode
Var OldVersion
Var ForMe         ; the first page's radio buttons
Var ForAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Page custom ModePage ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenUpgrading
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "启动 Tolvane"
!define MUI_FINISHPAGE_RUN_FUNCTION LaunchProgram
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

; ---- shared by the installer and the uninstaller ------------------------------------

!macro SHARED un
; Whether this process may write for all users.
Function ${un}IsAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

; For all users only with administrator rights: a silent run stops with 740,
; otherwise this program starts again elevated (Windows asks) and this copy ends.
Function ${un}RequireAdmin
  Call ${un}IsAdmin
  ${If} $0 == 1
    Return
  ${EndIf}
  ${If} ${Silent}
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  !if "${un}" == "un."
    ExecShell "runas" '"$INSTDIR\uninstall.exe"' '$1'
  !else
    ExecShell "runas" '"$EXEPATH"' '/AllUsers $1'
  !endif
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION "需要管理员权限才能为这台电脑的所有用户安装或卸载 Tolvane。"
  ${EndIf}
  Quit
FunctionEnd

; A running Tolvane keeps its program file in use: the user closes it first.
Function ${un}CheckNotRunning
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r0'
    ${If} $0 == 0
      Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tolvane 正在运行。请先关闭它的窗口，再点“重试”。" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd

; Explorer reads the associations again (the right-click entry, "Open with").
Function ${un}NotifyShell
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
FunctionEnd
!macroend
!insertmacro SHARED ""
!insertmacro SHARED "un."

; ---- installing ------------------------------------------------------------------------

; Per user: the user's program folder (%LOCALAPPDATA%\Programs), HKCU, the
; user's Start menu. For all users: Program Files, HKLM, everyone's Start menu.
; An installed version in the same mode is upgraded where it is.
Function ApplyMode
  ${If} $Mode == "AllUsers"
    SetShellVarContext all
    ReadRegStr $OldDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $OldVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    StrCpy $1 "$PROGRAMFILES64\Tolvane"
  ${Else}
    SetShellVarContext current
    ReadRegStr $OldDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $OldVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    GetKnownFolderPath $1 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; FOLDERID_UserProgramFiles
    ${If} $1 == ""
      StrCpy $1 "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $1 "$1\Tolvane"
  ${EndIf}
  ${If} $OldDir != ""
    StrCpy $INSTDIR $OldDir
  ${ElseIf} $GivenDir != ""
    StrCpy $INSTDIR $GivenDir
  ${Else}
    StrCpy $INSTDIR $1
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $GivenDir $INSTDIR
  StrCpy $ModeFixed 1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      StrCpy $Mode "CurrentUser"
    ${Else}
      ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      ReadRegStr $R3 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $R2 != ""
        StrCpy $Mode "CurrentUser"
      ${ElseIf} $R3 != ""
        StrCpy $Mode "AllUsers"
      ${Else}
        StrCpy $Mode "CurrentUser"
        StrCpy $ModeFixed 0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $Mode == "AllUsers"
    Call RequireAdmin
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function ModePage
  ${If} $ModeFixed == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "安装方式" "Tolvane 要装给谁用？"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "只为我安装（推荐）"
  Pop $ForMe
  ${NSD_CreateLabel} 12u 13u -12u 20u "装在你的用户文件夹里，不需要管理员权限。"
  Pop $0
  ${NSD_CreateRadioButton} 0 40u 100% 12u "为这台电脑的所有用户安装"
  Pop $ForAll
  ${NSD_CreateLabel} 12u 53u -12u 20u "装在 Program Files 里，需要管理员权限。"
  Pop $0
  ${If} $Mode == "AllUsers"
    ${NSD_Check} $ForAll
  ${Else}
    ${NSD_Check} $ForMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ForAll $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Mode "AllUsers"
    Call RequireAdmin
  ${Else}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function SkipWhenUpgrading
  ${If} $OldDir != ""
    Abort
  ${EndIf}
FunctionEnd

; Started through Explorer, so an elevated installer does not start it elevated.
Function LaunchProgram
  ${If} $Mode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tolvane.exe"'
  ${Else}
    Exec '"$INSTDIR\tolvane.exe"'
  ${EndIf}
FunctionEnd

; The right-click entry for files (*) or folders (Directory): Explorer drops
; the whole selection on the program's drop target (one start, any number of
; files, in Explorer's order); the command line is for hosts that do not use
; DropTarget.
!macro WRITE_VERB class
  WriteRegStr SHCTX "${CLASSES}\${class}\shell\${VERB}" "MUIVerb" "${VERB_TEXT}"
  WriteRegStr SHCTX "${CLASSES}\${class}\shell\${VERB}" "Icon" "$INSTDIR\tolvane.exe,0"
  WriteRegStr SHCTX "${CLASSES}\${class}\shell\${VERB}" "MultiSelectModel" "Player"
  WriteRegStr SHCTX "${CLASSES}\${class}\shell\${VERB}\DropTarget" "Clsid" "${VERB_CLSID}"
  WriteRegStr SHCTX "${CLASSES}\${class}\shell\${VERB}\command" "" '"$INSTDIR\tolvane.exe" "%1"'
!macroend

Section "Tolvane" SecProgram
  SectionIn RO
  Call CheckNotRunning
  ; The installed version's own uninstaller takes away what it put down
  ; (the user's state folder stays); then this version goes in its place.
  ${If} $OldDir != ""
  ${AndIf} ${FileExists} "$OldDir\uninstall.exe"
    DetailPrint "移除旧版本 $OldVersion"
    ExecWait '"$OldDir\uninstall.exe" /S _?=$OldDir'
    Delete "$OldDir\uninstall.exe"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=tolvane.exe" "${PROGRAM_EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tolvane.lnk" "$INSTDIR\tolvane.exe" "" "$INSTDIR\tolvane.exe" 0 SW_SHOWNORMAL "" "批量文件改名"

  ; "Apps & features"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Tolvane"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tolvane.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer's right-click menu: files, folders, a folder's background.
  !insertmacro WRITE_VERB "*"
  !insertmacro WRITE_VERB "Directory"
  ; "%V." for the folder: a drive's root would otherwise end in \" and the
  ; command line would read the quote as part of it.
  WriteRegStr SHCTX "${CLASSES}\Directory\Background\shell\${VERB}" "MUIVerb" "${VERB_TEXT}"
  WriteRegStr SHCTX "${CLASSES}\Directory\Background\shell\${VERB}" "Icon" "$INSTDIR\tolvane.exe,0"
  WriteRegStr SHCTX "${CLASSES}\Directory\Background\shell\${VERB}\command" "" '"$INSTDIR\tolvane.exe" "%V."'
  ; The drop target: COM starts the program with -Embedding to serve it.
  WriteRegStr SHCTX "${CLASSES}\CLSID\${VERB_CLSID}" "" "${VERB_TEXT}"
  WriteRegStr SHCTX "${CLASSES}\CLSID\${VERB_CLSID}\LocalServer32" "" '"$INSTDIR\tolvane.exe"'

  ; "Open with" (any file), and tolvane in the Run box.
  WriteRegStr SHCTX "${CLASSES}\Applications\tolvane.exe" "FriendlyAppName" "Tolvane"
  WriteRegStr SHCTX "${CLASSES}\Applications\tolvane.exe\DefaultIcon" "" "$INSTDIR\tolvane.exe,0"
  WriteRegStr SHCTX "${CLASSES}\Applications\tolvane.exe\shell\open\command" "" '"$INSTDIR\tolvane.exe" "%1"'
  WriteRegStr SHCTX "${CLASSES}\*\OpenWithList\tolvane.exe" "" ""
  WriteRegStr SHCTX "${APP_PATHS_KEY}" "" "$INSTDIR\tolvane.exe"
  WriteRegStr SHCTX "${APP_PATHS_KEY}" "Path" "$INSTDIR"

  Call NotifyShell
SectionEnd

; ---- removing ---------------------------------------------------------------------------

; Deletes a key that is left empty (no values, no subkeys): the parents this
; installer may have made (on a fresh profile even Software\Classes).
!macro DROP_IF_EMPTY key
  DeleteRegKey /ifempty SHCTX "${key}"
!macroend

Section "un.Tolvane" UnSecProgram
  SectionIn RO
  Call un.CheckNotRunning
  Delete "$INSTDIR\tolvane.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's program folder, when the install made it and nothing else is in it.
  ${GetParent} "$INSTDIR" $0
  ${If} $Mode == "CurrentUser"
  ${AndIf} $0 == "$LOCALAPPDATA\Programs"
    RMDir "$0"
  ${EndIf}
  Delete "$SMPROGRAMS\Tolvane.lnk"

  DeleteRegKey SHCTX "${CLASSES}\*\shell\${VERB}"
  DeleteRegKey SHCTX "${CLASSES}\Directory\shell\${VERB}"
  DeleteRegKey SHCTX "${CLASSES}\Directory\Background\shell\${VERB}"
  DeleteRegKey SHCTX "${CLASSES}\CLSID\${VERB_CLSID}"
  DeleteRegKey SHCTX "${CLASSES}\Applications\tolvane.exe"
  DeleteRegKey SHCTX "${CLASSES}\*\OpenWithList\tolvane.exe"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\*\OpenWithList"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\*\shell"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\*"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\Directory\Background\shell"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\Directory\Background"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\Directory\shell"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\Directory"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\Applications"
  !insertmacro DROP_IF_EMPTY "${CLASSES}\CLSID"
  !insertmacro DROP_IF_EMPTY "${CLASSES}"
  DeleteRegKey SHCTX "${APP_PATHS_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  !insertmacro DROP_IF_EMPTY "Software\Microsoft\Windows\CurrentVersion\App Paths"
  !insertmacro DROP_IF_EMPTY "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  Call un.NotifyShell
SectionEnd

; Not chosen unless asked (/PURGE, or ticked): the user's own data, the state
; folder (the journals of interrupted runs, the undo history, the
; diagnostics) and the rule sets and settings. Always the user's own.
Section /o "un.同时删除我的 Tolvane 数据（规则集、设置和撤销记录）" UnSecState
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\Tolvane"
  RMDir /r "$APPDATA\Tolvane"
SectionEnd

; The installation this uninstaller belongs to: the per-user one when it is
; in this folder, else the one for all users. (After the sections: it names one.)
Function un.onInit
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 == $INSTDIR
  ${AndIf} $R0 != $INSTDIR
    StrCpy $Mode "AllUsers"
    Call un.RequireAdmin
    SetShellVarContext all
  ${Else}
    StrCpy $Mode "CurrentUser"
    SetShellVarContext current
  ${EndIf}
  ${GetParameters} $R2
  ClearErrors
  ${GetOptions} $R2 "/PURGE" $R3
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecState} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

