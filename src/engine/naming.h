// The text rules of the per-file pipeline.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/facts.h"
#include "engine/fs.h"
#include "engine/letter_case.h"
#include "engine/model.h"
#include "engine/text.h"

namespace zv {

class RegexCache;

// Applies every rule to one entry: a function of the rules, the entry and
// the file's facts (null: the file gives none). False (out untouched) for a
// template holding a character no file name may hold, or a token the file
// has no value for (then `missing`, where given, says which). A cache
// compiles a regular expression once for a whole pass (null: compiled for
// this call).
bool computeName(const RuleSettings& rules, const FileEntry& entry, std::wstring& out, RegexCache* cache = nullptr,
                 const FileFacts* facts = nullptr, FactKind* missing = nullptr);
// The same with `number` in place of the entry's own index: the place the
// entry takes in the order the list is numbered in (0 is the first).
bool computeName(const RuleSettings& rules, const FileEntry& entry, int32_t number, std::wstring& out,
                 RegexCache* cache = nullptr, const FileFacts* facts = nullptr, FactKind* missing = nullptr);

// Fills the new name of each entry's row (empty where naming fails). Naming one entry
// reads only that entry and the rules, so a long list is named in one piece
// per core.
void nameEntries(const RuleSettings& rules, const std::vector<FileEntry>& entries, std::vector<PreviewRow>& rows);
// The same under `control`: a name the regular expression gave up on, and
// every name the pass did not reach, is left Undecided; the report says what
// the pattern did.
// Numbered in the order control.numbering gives. The facts the template's
// tokens name are read through `facts` (null: no file gives any) as each
// entry's turn comes, so a stop is heard between files; an entry without a
// value for a token is marked NoValue.
void nameEntries(const RuleSettings& rules, const std::vector<FileEntry>& entries, std::vector<PreviewRow>& rows,
                 const PassControl& control, PatternReport& report, bool& cutShort, FactsCache* facts = nullptr);

// Expands rules.nameTemplate: '*' is the working name, '#' the entry's code,
// a token between '<' and '>' a fact of the file. False (out untouched) when
// the template holds \ / : " ? or | outside a token, a '<' or '>' that opens
// or closes none, or a token it cannot read; false too when the file has no
// value for a token and none for its fallbacks (`missing` is then set to the
// token's first fact).
bool applyTemplate(const RuleSettings& rules, const std::wstring& workingName, int32_t index, std::wstring& out,
                   const FileFacts* facts = nullptr, FactKind* missing = nullptr);

// One token of a template: the facts it names, first to last fallback, and
// how a date among them is written.
struct TemplateToken {
    std::vector<FactKind> kinds;
    std::wstring format;
};
struct TemplatePart {
    enum Type { Text, Name, Code, Token } type = Text;
    std::wstring text;    // of Text
    TemplateToken token;  // of Token
};
// The template as parts; false when it is no valid template.
bool parseTemplate(const std::wstring& nameTemplate, std::vector<TemplatePart>& parts);
// What a pass must read of each file for the template's tokens: the file
// system's times, and the file's contents too.
struct TemplateNeeds {
    bool times = false;
    bool contents = false;
};
TemplateNeeds templateNeeds(const std::wstring& nameTemplate);
// A date written by a format: yyyy yy MM dd HH mm ss fff, anything else as it is.
std::wstring formatCivilTime(const CivilTime& time, const std::wstring& format);

// The first character outside the tokens of a template that no name may
// hold, or a '<' or '>' that opens or closes no token (0: none).
wchar_t refusedInTemplate(const std::wstring& nameTemplate);
// Why rules with this template give no name at all: a character refused, or
// else a token that cannot be read.
NameCheck templateCheck(const std::wstring& nameTemplate);

// Bijective base 26: 1 → A, 26 → Z, 27 → AA; "?" for n ≤ 0.
std::wstring letterCode(int64_t n, bool lower);

// One find-and-replace: the texts are views of the caller's strings, which
// must outlive the call.
struct ReplaceRule {
    std::wstring_view find;
    std::wstring_view replacement;
    bool ignoreCase = false;  // 'A'..'Z' match 'a'..'z'
    bool firstOnly = false;   // the first match only, else every match
    bool regex = false;       // find is a regular expression, replacement may name groups
};

// A regular expression compiled once for a whole pass over the list (a
// preview, a plan) instead of once per name. replaceInName with a cache gives
// exactly what it gives without one; the cache only remembers the last
// pattern and case flag it compiled, and whether they compiled at all, and
// counts what the searches through it met.
class RegexCache {
public:
    RegexCache();
    ~RegexCache();
    RegexCache(const RegexCache&) = delete;
    RegexCache& operator=(const RegexCache&) = delete;

    // Steps the searches through this cache may take between them, shared
    // with the other caches of a pass (null: each name's own budget only).
    void drawStepsFrom(std::atomic<int64_t>* pool) { stepPool = pool; }

    // Of the last replaceInName: the search gave up on that name (its own
    // budget or the pool ran out), so the name it returned is not the rule's.
    bool lastGaveUp() const { return gaveUpLast; }
    // Since the cache was made: names the pattern matched, names it gave up on.
    int64_t matchedNames() const { return matched; }
    int64_t gaveUpNames() const { return gaveUp; }
    // The pattern compiled last did not compile; `why` is filled with the reason.
    bool patternInvalid(std::wstring* why = nullptr) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled;
    std::atomic<int64_t>* stepPool = nullptr;
    bool gaveUpLast = false;
    int64_t matched = 0;
    int64_t gaveUp = 0;
    friend std::wstring replaceInName(const std::wstring&, const ReplaceRule&, RegexCache*);
};

// Plain or regular-expression replacement, compiling through the cache (null:
// compile for this call only). A pattern that is invalid, or that the
// matcher gives up on, leaves the input unchanged. An empty find puts the
// replacement in front.
std::wstring replaceInName(const std::wstring& input, const ReplaceRule& rule, RegexCache* cache = nullptr);

// The same answer as fileNameOf (fs.h), by the short way where paths have one
// kind of separator and no drive roots (everything after the last
// separator); the long way elsewhere. For passes over a whole list.
std::wstring fileNameQuick(const std::wstring& path, const PathStyle& style);

// Folder and file name of the entries' paths, exactly as parentPath and
// fileNameOf give them, for a pass over the list: entries of one folder follow
// each other and share everything before the name, so only the name is cut
// out anew (on POSIX paths; other styles always take the long way).
class PathSplitter {
public:
    explicit PathSplitter(const PathStyle& style) : style(style) {}
    void split(const std::wstring& path);
    // Of the last path split; valid until the next split.
    const std::wstring& folder() const { return parent; }
    std::wstring_view name() const { return currentName; }

private:
    const PathStyle& style;
    std::wstring parent;
    std::wstring prefix;    // the last path up to its name, when reusable
    size_t nameStart = 0;   // 0: nothing to reuse
    std::wstring nameCopy;  // the name, when it was cut out the long way
    std::wstring_view currentName;
};

// ---- the checks the preview and the plan share -----------------------------
// Both first ask how the new name stands to the file's current name. The same
// name needs no move and is in nobody's way. A change of letter case alone
// must not count the file itself as a file of that name (a case-blind folder
// answers with it): only a name spelled exactly so stands in the way.
//
// Where they differ, on purpose: the preview marks a new name that another
// entry of the batch has too whatever their folders (entries that would read
// alike in the list), and asks the disk whether a file has the name (a status
// query: the folder's own case rule); it leaves names the disk would refuse
// to the plan. The plan must decide before anything moves: it checks names
// per folder against the folder's listing with 'A'..'Z' folded, so a name
// counts as taken in any spelling wherever case might be folded, and it
// resolves what it finds (a number or a skip) where the preview only marks.
// Letter case here is any letter's, one for one ("été" → "ÉTÉ" too), as
// case-blind file systems compare names; "straße" → "STRASSE" is another name.
enum class NameChange { Same, LetterCaseOnly, Other };
inline NameChange nameChangeOf(std::wstring_view newName, std::wstring_view currentName) {
    if (newName == currentName) return NameChange::Same;
    return equalIgnoringLetterCase(newName, currentName) ? NameChange::LetterCaseOnly : NameChange::Other;
}

std::wstring applyCasePolicy(const std::wstring& name, CasePolicy policy);
std::wstring insertAt(const std::wstring& text, int32_t position, const std::wstring& insertText);
std::wstring deleteRange(const std::wstring& text, int32_t start, int32_t count);

}  // namespace zv
