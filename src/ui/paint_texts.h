// The painters' own texts, verbatim. Labels that are also clickable elements
// (tabs, bar buttons, list columns) live with the window core's texts.
#pragma once

#include "tolvane_version.h"

namespace zv::painttext {

// Header.
inline constexpr const wchar_t* IconPlaceholder = L"ZV";
inline constexpr const wchar_t* ThemeToDark = L"\xD83C\xDF19 深色";  // U+1F319 as a UTF-16 pair
inline constexpr const wchar_t* ThemeToLight = L"☀ 浅色";

// Rule summary.
inline constexpr const wchar_t* SummaryMark = L"⚙ ";
inline constexpr const wchar_t* NoTemplate = L"未设置命名模板";
inline constexpr const wchar_t* TemplatePrefix = L"模板 ";
inline constexpr const wchar_t* TemplateFrom = L" · 从";
inline constexpr const wchar_t* TemplateStep = L"递增";
inline constexpr const wchar_t* TemplateDigitsSep = L" · ";
inline constexpr const wchar_t* TemplateDigits = L"位";
inline constexpr const wchar_t* NoReplace = L"未设置替换规则";
inline constexpr const wchar_t* ReplaceArrow = L" → ";
inline constexpr const wchar_t* ReplaceRegex = L"（正则）";
inline constexpr const wchar_t* InsertOn = L"扩展添加已启用";
inline constexpr const wchar_t* InsertOff = L"前后缀追加";
inline constexpr const wchar_t* DeleteBoth = L"字符串删除 · 扩展删除";
inline constexpr const wchar_t* DeleteText = L"字符串删除";
inline constexpr const wchar_t* DeleteRange = L"扩展删除";
inline constexpr const wchar_t* DeleteNone = L"未启用删除规则";

// Page "整体".
inline constexpr const wchar_t* NamingRule = L"命名规则";
inline constexpr const wchar_t* HintStar = L"使用 * 插入原始文件名称";
inline constexpr const wchar_t* HintHash = L"使用 # 以数字或字母插入指定位置";
inline constexpr const wchar_t* HintTokens = L"使用 <标记> 插入拍摄时间、相机型号或尺寸";
inline constexpr const wchar_t* TokenMenuLabel = L"插入标记";
inline constexpr const wchar_t* StartAt = L"开始于";
inline constexpr const wchar_t* Increment = L"增量";
inline constexpr const wchar_t* DigitCount = L"位数";
inline constexpr const wchar_t* PadDigits = L"不足位补齐";
inline constexpr const wchar_t* LetterCodes = L"字母编号";
inline constexpr const wchar_t* Lowercase = L"小写";
inline constexpr const wchar_t* Uppercase = L"大写";
inline constexpr const wchar_t* IncludeExtension = L"扩展名修改";
inline constexpr const wchar_t* CaseLabel = L"原文件名修改";
inline constexpr const wchar_t* AutoResolve = L"自动解决命名冲突";

// Page "替换".
inline constexpr const wchar_t* FindLabel = L"把";
inline constexpr const wchar_t* ReplaceLabel = L"替换成";
inline constexpr const wchar_t* IgnoreCase = L"忽略大小写";
inline constexpr const wchar_t* FirstOnly = L"仅替换首个匹配";
inline constexpr const wchar_t* UseRegex = L"使用正则表达式";

// Page "添加".
inline constexpr const wchar_t* PrefixLabel = L"文件名前添加";
inline constexpr const wchar_t* SuffixLabel = L"文件名后添加";
inline constexpr const wchar_t* InsertCheck = L"扩展添加";
inline constexpr const wchar_t* FromCharacter = L"从文件名第";
inline constexpr const wchar_t* CharacterOn = L"个字符开始";
inline constexpr const wchar_t* InsertTextLabel = L"添加字符串";

// Page "删除".
inline constexpr const wchar_t* DeleteTextLabel = L"输入要删除的字符串";
inline constexpr const wchar_t* RangeCheck = L"扩展删除";
inline constexpr const wchar_t* DeleteCount = L"共删除";
inline constexpr const wchar_t* Characters = L"个字符";

// Page "关于".
inline constexpr const wchar_t* AppName = L"Tolvane";
inline constexpr const wchar_t* Version = L"版本 " TOLVANE_VERSION_WIDE L" · 批量文件改名工具";
inline constexpr const wchar_t* FeaturesHeading = L"功能特性";
inline constexpr const wchar_t* FeatureNames[6] = {L"整体命名", L"替换", L"添加", L"删除", L"预览", L"安全"};
inline constexpr const wchar_t* FeatureDescriptions[6] = {
    L"* 原名 · # 编号 · 大小写策略", L"字符替换 · 忽略大小写 · 仅首个", L"前/后缀 · 扩展插入 · 第 N 字符",
    L"删除字符串 · 位置区间",        L"实时预览 · 冲突标记 · 撤销",     L"两阶段改名 · 可取消 · 自动解决冲突",
};
inline constexpr const wchar_t* ShortcutsHeading = L"快捷键";
inline constexpr const wchar_t* Shortcuts1 = L"Ctrl+1~5 切换页签 · Ctrl+T 切换主题";
inline constexpr const wchar_t* Shortcuts2 = L"F5 刷新预览 · Ctrl+Z 撤销 · Alt+B 开始";
inline constexpr const wchar_t* SupportHeading = L"支持作者";
inline constexpr const wchar_t* CodePlaceholder = L"二维码";
inline constexpr const wchar_t* CodeCaption1 = L"软件定制";
inline constexpr const wchar_t* CodeCaption2 = L"微信收款";

// File list.
inline constexpr const wchar_t* SortUp = L" ↑";
inline constexpr const wchar_t* SortDown = L" ↓";
inline constexpr const wchar_t* EmptyHint1 = L"列表中没有文件；你可以通过以下方法添加文件：";
inline constexpr const wchar_t* EmptyHint2 = L"① 点击“添加”选择文件  ② 将文件拖拽到窗口中";

// The bar's figures: "共 120 个文件 · 98 个将改名", then, when there are,
// "3 个已标记：冲突 1 · 无法使用 1 · 未算出 1".
inline constexpr const wchar_t* CountListed = L"共 ";
inline constexpr const wchar_t* CountFiles = L" 个文件 · ";
inline constexpr const wchar_t* CountWillChange = L" 个将改名";
inline constexpr const wchar_t* CountMarked = L" 个已标记：";
inline constexpr const wchar_t* CountConflicts = L"冲突 ";
inline constexpr const wchar_t* CountRefused = L"无法使用 ";
inline constexpr const wchar_t* CountUndecided = L"未算出 ";
inline constexpr const wchar_t* CountSeparator = L" · ";
// While a preview reads the files: "正在读取文件信息 1234 / 10000（Esc 停止）".
inline constexpr const wchar_t* ReadingPrefix = L"正在读取文件信息 ";
inline constexpr const wchar_t* ReadingOf = L" / ";
inline constexpr const wchar_t* ReadingSuffix = L"（Esc 停止）";

// Progress card ("已完成 3 / 10 项").
inline constexpr const wchar_t* ProgressTitle = L"正在重命名…";
inline constexpr const wchar_t* ProgressDone = L"已完成 ";
inline constexpr const wchar_t* ProgressOf = L" / ";
inline constexpr const wchar_t* ProgressItems = L" 项";
inline constexpr const wchar_t* WalkTitle = L"正在读取文件夹…";
inline constexpr const wchar_t* WalkFound = L"已找到 ";
inline constexpr const wchar_t* WalkFiles = L" 个文件（Esc 取消）";
inline constexpr const wchar_t* PlanTitle = L"正在检查新名称…";
inline constexpr const wchar_t* PlanCount = L"共 ";
inline constexpr const wchar_t* UndoTitle = L"正在撤销…";
// A row whose new name the pass could not work out.
inline constexpr const wchar_t* NameUndecided = L"（未能算出，将跳过）";
// The preview column while a pass is still working, or waits for a start.
inline constexpr const wchar_t* PreviewWorking = L"（计算中…）";
inline constexpr const wchar_t* PreviewWaitsForStart = L"（计算完成后开始重命名）";
// What the regular expression did, under the find field.
inline constexpr const wchar_t* PatternInvalid = L"正则表达式有误：";
inline constexpr const wchar_t* PatternGaveUp = L"正则表达式过于复杂，未能算出的文件名已标出并将跳过";
inline constexpr const wchar_t* PatternNoMatch = L"正则表达式没有匹配任何文件名";

}  // namespace zv::painttext
