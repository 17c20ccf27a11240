// The words of the window core's own texts, verbatim: message boxes,
// captions, the result and undo reports, the labels of the clickable
// elements. ui/messages.cpp forms the reports from them.
#pragma once

namespace zv::uitext {

inline constexpr const wchar_t* WindowTitle = L"Tolvane · 批量文件改名";

// Message boxes and their captions.
inline constexpr const wchar_t* CaptionNotice = L"Tolvane";
inline constexpr const wchar_t* CaptionResults = L"Tolvane · 结果";
inline constexpr const wchar_t* CaptionUndo = L"Tolvane · 撤销";
inline constexpr const wchar_t* EmptyListNotice = L"文件列表为空，请先添加需要重命名的文件。";
// The buttons of a box the program paints itself.
inline constexpr const wchar_t* MessageBoxOk = L"确定";
inline constexpr const wchar_t* MessageBoxYes = L"是";
inline constexpr const wchar_t* MessageBoxNo = L"否";

// The Add dialog: its title and its buttons. The folder button takes the
// folders (and files) selected, or the folder shown when nothing is.
inline constexpr const wchar_t* AddDialogTitle = L"添加文件";
inline constexpr const wchar_t* AddDialogAccept = L"添加";
inline constexpr const wchar_t* AddDialogCancel = L"取消";
inline constexpr const wchar_t* AddDialogFolder = L"添加文件夹";
// The same with GTK's mnemonic (Alt+F).
inline constexpr const wchar_t* AddDialogFolderMnemonic = L"添加文件夹(_F)";

// "重命名完成\n\n成功：3 项\n跳过：1 项\n无变化：0 项\n失败：2 项"
inline constexpr const wchar_t* ResultTitle = L"重命名完成\n\n成功：";
// The result column of a row whose new name cannot be had as it stands.
inline constexpr const wchar_t* SameNamePrefix = L"与“";
inline constexpr const wchar_t* SameNameSuffix = L"”重名";
inline constexpr const wchar_t* SameNameInBatch = L"与列表中另一文件重名";
inline constexpr const wchar_t* NameTakenInFolder = L"文件夹中已有同名文件";
inline constexpr const wchar_t* NameNotWorkedOut = L"未能及时算出新名称（正则表达式过于复杂，或读取文件信息时被停止）";
// Before a run that would skip rows, and before undoing many files.
inline constexpr const wchar_t* StartQuestionPrefix = L"有 ";
inline constexpr const wchar_t* StartQuestionSuffix = L" 个文件不会被改名：";
inline constexpr const wchar_t* StartSkipsRefused = L"\n  新名称无法使用：";
inline constexpr const wchar_t* StartSkipsConflicts = L"\n  命名冲突（将跳过）：";
inline constexpr const wchar_t* StartSkipsUndecided = L"\n  新名称未能算出：";
inline constexpr const wchar_t* StartSkipsNoValue = L"\n  文件没有模板标记所需的信息（如拍摄时间）：";
inline constexpr const wchar_t* StartSkipsEnd = L" 个";
inline constexpr const wchar_t* StartQuestionEnd = L"\n\n列表的“结果”一栏写明了原因。仍要开始重命名其余文件吗？";
inline constexpr const wchar_t* UndoQuestionPrefix = L"撤销上一次重命名，将把 ";
inline constexpr const wchar_t* UndoQuestionSuffix = L" 个文件改回原来的名称。要继续吗？";
// What a walk could not take in.
inline constexpr const wchar_t* UnreadablePrefix = L"有 ";
inline constexpr const wchar_t* UnreadableSuffix = L" 个文件夹无法读取（没有权限或路径过长），其中的文件未加入：";
inline constexpr const wchar_t* MissingPrefix = L"有 ";
inline constexpr const wchar_t* MissingSuffix = L" 个链接指向不存在的位置（或文件已不在），未加入：";
inline constexpr const wchar_t* ResultTitleCancelled = L"重命名已取消\n\n成功：";
inline constexpr const wchar_t* FailuresHead = L"未改名的文件：";
inline constexpr const wchar_t* FailureSeparator = L"：";
inline constexpr const wchar_t* FailuresMorePrefix = L"……另有 ";
inline constexpr const wchar_t* FailuresMoreSuffix = L" 项";
inline constexpr const wchar_t* ResultSkipped = L" 项\n跳过：";
inline constexpr const wchar_t* ResultUnchanged = L" 项\n无变化：";
inline constexpr const wchar_t* ResultFailed = L" 项\n失败：";
inline constexpr const wchar_t* ResultEnd = L" 项";
// After a cancelled run's figures: "\n\n已取消，另有 8120 项未执行。"
inline constexpr const wchar_t* ResultCancelledPrefix = L"\n\n已取消，另有 ";
inline constexpr const wchar_t* ResultCancelledSuffix = L" 项未执行。";

// "已撤销 2 个文件的改名。"
inline constexpr const wchar_t* UndoDonePrefix = L"已撤销 ";
inline constexpr const wchar_t* UndoDoneSuffix = L" 个文件的改名。";

// The files an undo left where they are, each with its reason.
inline constexpr const wchar_t* UndoLeftHead = L"以下文件未改回原名：";
inline constexpr const wchar_t* UndoLeftChanged = L"重命名后已被修改";
inline constexpr const wchar_t* UndoLeftReplaced = L"该名称下已是另一个文件";
inline constexpr const wchar_t* UndoLeftGone = L"已被移动或删除";
inline constexpr const wchar_t* UndoLeftUnreachable = L"所在文件夹目前无法访问，稍后可再次撤销";

// The kept files (rule sets, settings, undo history) that could not be read or written.
inline constexpr const wchar_t* StoreUnreadable = L"无法读取“%s”：文件已损坏或不完整。";
inline constexpr const wchar_t* StoreForeign = L"“%s”不是 Tolvane 的文件。";
inline constexpr const wchar_t* StoreWrongVersion = L"“%s”是另一版本的 Tolvane 写的，本版本无法读取。";
inline constexpr const wchar_t* StorePartly = L"“%s”有部分内容已损坏，已读取其余部分。";
inline constexpr const wchar_t* StoreNotAFile = L"“%s”处不是普通文件（例如一个文件夹），无法读取，也无法保存。";
inline constexpr const wchar_t* StoreKeptAs = L"原文件已另存为“%s”。";
inline constexpr const wchar_t* StoreCannotWrite = L"无法写入“%s”：规则集和设置将不会被保存。";
inline constexpr const wchar_t* StoreCannotWriteUndo = L"无法写入“%s”：重启后将无法撤销本次之前的重命名。";
inline constexpr const wchar_t* StoreNoFolder = L"找不到可用的设置文件夹：规则集和设置将不会被保存。";
inline constexpr const wchar_t* StoreStartsWith = L"程序将从能读取的内容开始。";

// The rule-set menu.
inline constexpr const wchar_t* RuleSetMenuLabel = L"规则集";
inline constexpr const wchar_t* RuleSetNoSets = L"（尚无保存的规则集）";
inline constexpr const wchar_t* RuleSetSave = L"保存当前规则为“%s”";
inline constexpr const wchar_t* RuleSetSaveNoName = L"保存当前规则（先在左侧输入名称）";
inline constexpr const wchar_t* RuleSetRename = L"将“%s”改名为“%t”";
inline constexpr const wchar_t* RuleSetRenameNone = L"改名（先载入一个规则集并输入未用过的新名称）";
inline constexpr const wchar_t* RuleSetDelete = L"删除“%s”";
inline constexpr const wchar_t* RuleSetDeleteNone = L"删除（先输入或载入一个规则集）";
inline constexpr const wchar_t* RuleSetDeleteQuestion = L"要删除规则集“%s”吗？";
inline constexpr const wchar_t* RuleSetExport = L"导出当前规则…";
inline constexpr const wchar_t* RuleSetImport = L"导入规则集…";
inline constexpr const wchar_t* RuleSetDefaults = L"恢复默认规则";
inline constexpr const wchar_t* RuleSetRestoreOption = L"启动时恢复上次的规则";
inline constexpr const wchar_t* RuleSetNamePlaceholder = L"规则集名称";
inline constexpr const wchar_t* RuleSetDefaultName = L"规则集";
inline constexpr const wchar_t* RuleSetImportFailed = L"无法导入“%s”：它不是 Tolvane 导出的规则集，或已损坏。";
inline constexpr const wchar_t* RuleSetExportFailed = L"无法写入“%s”。";
inline constexpr const wchar_t* RuleSetSaveFailed = L"规则集未能保存到磁盘（见前面的提示）。";
inline constexpr const wchar_t* ExportDialogTitle = L"导出规则集";
inline constexpr const wchar_t* ImportDialogTitle = L"导入规则集";
inline constexpr const wchar_t* ExportDialogAccept = L"导出";
inline constexpr const wchar_t* ImportDialogAccept = L"导入";
inline constexpr const wchar_t* RuleSetFileFilter = L"Tolvane 规则集 (*.json)";
inline constexpr const wchar_t* RuleSetFileSuffix = L".tolvane-rules.json";

// Mouse diagnostics (printf formats: x, y, widget id).
inline constexpr const char* MouseDebugFile = "mousedbg.txt";
inline constexpr const char* MouseDownLine = "DOWN (%d,%d) -> %d\n";
inline constexpr const char* MouseUpLine = "UP   (%d,%d) -> %d\n";
// Where the keyboard focus went (widget id), in the same file.
inline constexpr const char* FocusLine = "FOCUS %d\n";

// Tabs, by page.
inline constexpr const wchar_t* TabLabels[5] = {L"整体", L"替换", L"添加", L"删除", L"关于"};

// The bottom bar, by button index (ids 31..35), and the progress card's button.
inline constexpr const wchar_t* ButtonLabels[5] = {L"添加(A)", L"移除(R)", L"全部移除", L"开始重命名(B)", L"取消(C)"};
inline constexpr const wchar_t* CardCancelLabel = L"取消";

// What a screen reader calls the controls that show a picture, not a word,
// and the list itself.
inline constexpr const wchar_t* MinimizeName = L"最小化";
inline constexpr const wchar_t* MaximizeName = L"最大化";
inline constexpr const wchar_t* RestoreName = L"还原";
inline constexpr const wchar_t* CloseName = L"关闭";
inline constexpr const wchar_t* FileListName = L"文件列表";
inline constexpr const wchar_t* PageTabsName = L"规则页";

// The file list's header: number column, then the three sortable columns.
inline constexpr const wchar_t* NumberColumnTitle = L"序号";
inline constexpr const wchar_t* ColumnTitles[3] = {L"原文件名", L"预览", L"结果"};

}  // namespace zv::uitext
