/*
 * Checks how the window's text fields take keys, typing and the clipboard, and what each change
 * does to the rules and the preview. Tests build a fresh window on a fake host, put one field into
 * a known text, caret and anchor, then send input and compare the field again. An accepted edit
 * goes from the field into the rules at once; the preview follows either at once or, when the host
 * paces frames, as a debt paid by the next frame. Several tests use that debt as a sign that a
 * commit took place, so they run a frame first to clear what the setup left owing.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

struct FieldFixture : WindowFixture {
    // The field focused and put in this state, as typing and selecting with
    // the mouse would leave it.
    const TextField& set(WidgetId id, const std::wstring& text, int32_t caret, int32_t anchor) {
        // Besides changing the field, this brings its text into the rules: the numeric test sets
        // the step to 5 here and later expects the rules to hold that 5 without a digit typed.
        win.setField(id, TextField{text, caret, anchor});
        return win.field(id);
    }
    const TextField& get(WidgetId id) { return win.field(id); }
};

// An anchor of -1 means there is no selection. Otherwise the selection runs between anchor and
// caret, whichever is lower, and an anchor equal to the caret is an empty selection, which
// Backspace, Left and copy treat differently from none.
void expectField(const TextField& f, const std::wstring& text, int32_t caret, int32_t anchor) {
    EXPECT_EQ(f.text, text);
    EXPECT_EQ(f.caret, caret);
    EXPECT_EQ(f.anchor, anchor);
}

TEST(TextFields, SeededAtStart) {
    FieldFixture t;
    const MainWindow& w = t.win;
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"");
    const std::pair<WidgetId, const wchar_t*> seeded[] = {
        {WidgetId::StartNum, L"1"},     {WidgetId::StepNum, L"1"},       {WidgetId::DigitsNum, L"3"},
        {WidgetId::InsertPosNum, L"1"}, {WidgetId::RangeStartNum, L"1"}, {WidgetId::RangeCountNum, L"1"},
    };
    // The seeds are one digit long, so caret 1 is the end of the text; anchor 1 makes it an empty
    // selection, not the -1 of no selection.
    for (const auto& [id, text] : seeded) expectField(w.field(id), text, 1, 1);
    // The same thirteen fields are typed into by CommitWritesEveryFieldIntoTheRules, so a new
    // field changes this count and needs a row there.
    EXPECT_EQ(w.editor().fields.size(), 13u);
    EXPECT_FALSE(w.rules().padDigits);
    EXPECT_EQ(w.rules().conflictPolicy, ConflictPolicy::Skip);
    EXPECT_EQ(w.rules().digits, 3);
    EXPECT_TRUE(w.files().entries().empty());
    EXPECT_EQ(w.files().sortColumn(), -1);
    // The count is checked before the lookup because indexing a standard map would add a missing
    // key and hide that the timer was never set.
    EXPECT_EQ(t.host.timers.count(CaretTimer), 1u);
    EXPECT_EQ(t.host.timers[CaretTimer], 530);
}

// Where the host paints in frames, keys that come faster than frames give one
// preview pass, before the frame, with the text as the last key left it; a
// click acts on the list with that preview in.
TEST(TextFields, KeysWithinOneFrameGiveOnePreviewWithTheLastText) {
    FieldFixture t;
    t.host.framesPaced = true;
    // The test never creates this file; the path alone supplies the .txt that the expected names
    // end in.
    t.win.addFile(L"/tmp/tolvane-frames/a.txt");
    t.win.refreshPreview();
    t.set(WidgetId::TemplateEdit, L"", 0, -1);
    // Pays whatever preview the setup owes, so the name saved next is settled and can only change
    // through the keys below.
    t.win.onFrame();
    const std::wstring before = t.win.preview()[0].newName;
    const int invalidations = t.host.invalidations;
    for (wchar_t c : std::wstring(L"photo")) t.win.onChar(c);
    t.win.onKeyDown(Key::Back, false, false);
    EXPECT_EQ(t.win.rules().nameTemplate, L"phot");  // the rules follow every key
    EXPECT_EQ(t.win.preview()[0].newName, before);  // the list waits for the frame
    EXPECT_TRUE(t.win.previewOwed());
    EXPECT_GT(t.host.invalidations, invalidations);
    t.win.onFrame();
    EXPECT_EQ(t.win.preview()[0].newName, L"phot.txt");
    EXPECT_FALSE(t.win.previewOwed());

    // No frame runs between this key and the click, so the name photo.txt can only come from the
    // mouse handling bringing the preview up to date.
    t.win.onChar(L'o');
    const RectF list = t.win.layout().listBodyRect;
    t.win.onMouseDown(int(list.x + 50), int(list.y + 5));
    t.win.onMouseUp(int(list.x + 50), int(list.y + 5));
    EXPECT_EQ(t.win.preview()[0].newName, L"photo.txt");

    // Without frames every key recomputes at once.
    t.host.framesPaced = false;
    t.set(WidgetId::TemplateEdit, L"photo", 5, -1);
    t.win.onChar(L's');
    EXPECT_EQ(t.win.preview()[0].newName, L"photos.txt");
}

TEST(TextFields, CaretBlinksOnlyInAFocusedFieldAndTypingShowsIt) {
    FieldFixture t;
    t.win.onTimer(CaretTimer);
    EXPECT_TRUE(t.win.view().caretVisible);  // nothing focused: nothing blinks
    t.set(WidgetId::TemplateEdit, L"ab", 2, -1);
    t.win.onTimer(CaretTimer);
    EXPECT_FALSE(t.win.view().caretVisible);
    t.win.onTimer(CaretTimer);
    EXPECT_TRUE(t.win.view().caretVisible);
    // This tick hides the caret again, so the check after the key proves that typing shows it;
    // without the tick it would be visible already. The same is done before the Left key.
    t.win.onTimer(CaretTimer);
    t.win.onChar(L'c');
    EXPECT_TRUE(t.win.view().caretVisible);
    t.win.onTimer(CaretTimer);
    t.win.onKeyDown(Key::Left, false, false);
    EXPECT_TRUE(t.win.view().caretVisible);
    expectField(t.get(WidgetId::TemplateEdit), L"abc", 2, -1);
}

// Leading blanks are skipped, one sign is allowed, and reading stops at the first unit that is not
// a digit, so "12ab" gives 12. With no digit after the sign, or a value outside 32 bits, the
// fallback 7 comes back: 2147483648 is one too large, while -2147483648 still fits.
TEST(TextFields, ParseIntOr) {
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"", 7},         {L"-", 7},          {L"+", 7},          {L"abc", 7},
        {L"0", 0},        {L"42", 42},        {L"-12", -12},      {L"+5", 5},
        {L"  9", 9},      {L"12ab", 12},      {L"007", 7},        {L"2147483647", 2147483647},
        {L"2147483648", 7}, {L"-2147483648", INT32_MIN}, {L"-2147483649", 7},
        {L"99999999999999999999999", 7},      {L"1 2", 1},        {L"--1", 7},
    };
    // Narrowing the text unit by unit for the message works because these cases are plain ASCII.
    for (const auto& [text, want] : cases) EXPECT_EQ(parseIntOr(text, 7), want) << std::string(text, text + wcslen(text));
}

TEST(TextFields, FilterNumeric) {
    struct Case {
        const wchar_t* before;
        int32_t caret;
        const wchar_t* after;
        int32_t caretAfter;
    };
    // Digits stay, and a minus stays only as the first unit of the text as it was before
    // filtering: "a-1" becomes "1", since its minus stood second. The caret moves back by the
    // number of dropped units before it, so in "-12ab34" caret 7 loses two and lands at 5.
    const Case cases[] = {
        {L"-12ab34", 7, L"-1234", 5}, {L"12-5", 2, L"125", 2}, {L"a-1", 3, L"1", 1},
        {L"--", 2, L"-", 1},          {L"123", 1, L"123", 1}, {L"", 0, L"", 0},
        {L"１2", 2, L"2", 1},  // full-width digits are not digits
    };
    for (const auto& c : cases) {
        TextField f{c.before, c.caret, -1};
        filterNumeric(f);
        EXPECT_EQ(f.text, c.after);
        EXPECT_EQ(f.caret, c.caretAfter);
    }
}

TEST(TextFields, EditingKeys) {
    struct Case {
        const wchar_t* text;
        int32_t caret, anchor;
        Key key;
        bool shift;
        const wchar_t* textAfter;
        int32_t caretAfter, anchorAfter;
    };
    // With a selection, Back and Delete erase it and Left and Right go to its lower or upper end
    // without a further step: in "hello" with 4 and 1, Left gives 1. With shift, the old caret
    // becomes the anchor if there was none, even when the caret cannot move, as with Right at 5
    // giving 5 and 5; an existing anchor stays.
    const Case cases[] = {
        {L"hello", 3, -1, Key::Back, false, L"helo", 2, -1},
        {L"hello", 0, -1, Key::Back, false, L"hello", 0, -1},
        {L"hello", 3, -1, Key::Delete, false, L"helo", 3, -1},
        {L"hello", 5, -1, Key::Delete, false, L"hello", 5, -1},
        {L"hello", 4, 1, Key::Back, false, L"ho", 1, -1},
        {L"hello", 1, 4, Key::Delete, false, L"ho", 1, -1},
        {L"hello", 2, 2, Key::Back, false, L"hello", 2, -1},  // empty selection: only cleared
        {L"hello", 3, -1, Key::Left, false, L"hello", 2, -1},
        {L"hello", 0, -1, Key::Left, false, L"hello", 0, -1},
        {L"hello", 4, 1, Key::Left, false, L"hello", 1, -1},
        {L"hello", 1, 4, Key::Right, false, L"hello", 4, -1},
        {L"hello", 5, -1, Key::Right, false, L"hello", 5, -1},
        {L"hello", 2, 2, Key::Right, false, L"hello", 2, -1},
        {L"hello", 3, 1, Key::Home, false, L"hello", 0, -1},
        {L"hello", 3, 1, Key::End, false, L"hello", 5, -1},
        {L"hello", 2, -1, Key::Left, true, L"hello", 1, 2},
        {L"hello", 2, -1, Key::Right, true, L"hello", 3, 2},
        {L"hello", 3, 2, Key::Right, true, L"hello", 4, 2},
        {L"hello", 5, -1, Key::Right, true, L"hello", 5, 5},
        {L"hello", 3, -1, Key::Home, true, L"hello", 0, 3},
        {L"hello", 3, 1, Key::End, true, L"hello", 5, 1},
        // A character beyond the BMP is two units: each key takes one.
        {L"a\xD83D\xDE00" L"b", 3, -1, Key::Back, false, L"a\xD83D" L"b", 2, -1},
        {L"a\xD83D\xDE00" L"b", 1, -1, Key::Delete, false, L"a\xDE00" L"b", 1, -1},
        {L"a\xD83D\xDE00" L"b", 1, -1, Key::Right, false, L"a\xD83D\xDE00" L"b", 2, -1},
    };
    for (const auto& c : cases) {
        FieldFixture t;
        SCOPED_TRACE(std::to_string(int(c.key)) + (c.shift ? " shift " : " ") + std::to_string(c.caret) + "," +
                     std::to_string(c.anchor));
        // Frames paced: a commit shows as a preview owed to the next frame.
        t.host.framesPaced = true;
        t.set(WidgetId::TemplateEdit, c.text, c.caret, c.anchor);
        // Setting the field may itself leave a preview owed. Clearing it here makes the debt read
        // after the key belong to that key alone.
        t.win.onFrame();
        ASSERT_FALSE(t.win.previewOwed());
        t.key(c.key, false, c.shift);
        expectField(t.get(WidgetId::TemplateEdit), c.textAfter, c.caretAfter, c.anchorAfter);
        // Deleting keys commit (even when they only clear an empty
        // selection); moves, and deleting keys with nothing to erase, do not.
        const bool deleting = c.key == Key::Back || c.key == Key::Delete;
        // One side is made a string so that the contents are compared; two bare pointers would be
        // compared by address.
        const bool changed = c.textAfter != std::wstring(c.text);
        EXPECT_EQ(t.win.previewOwed(), deleting && (changed || c.anchor >= 0));
        // This holds for caret moves too, where nothing is committed, because the setup already
        // put the text into the rules.
        EXPECT_EQ(t.win.rules().nameTemplate, c.textAfter);
    }
}

// Going right and back leaves the anchor at 2 with the caret on it. The first Backspace therefore
// only drops that empty selection, and the second erases the b.
TEST(TextFields, ShiftBackAndForthThenBackspace) {
    FieldFixture t;
    t.set(WidgetId::TemplateEdit, L"abcd", 2, -1);
    t.key(Key::Right, false, true);
    expectField(t.get(WidgetId::TemplateEdit), L"abcd", 3, 2);
    t.key(Key::Left, false, true);
    expectField(t.get(WidgetId::TemplateEdit), L"abcd", 2, 2);
    t.key(Key::Back);
    expectField(t.get(WidgetId::TemplateEdit), L"abcd", 2, -1);
    t.key(Key::Back);
    expectField(t.get(WidgetId::TemplateEdit), L"acd", 1, -1);
    EXPECT_EQ(t.win.rules().nameTemplate, L"acd");
}

TEST(TextFields, CtrlAThenTypingReplacesEverything) {
    FieldFixture t;
    t.set(WidgetId::FindEdit, L"old", 1, -1);
    t.key(Key::A, true);
    // Select-all puts the anchor at 0 and the caret at the end, so the next typed unit replaces
    // the whole text.
    expectField(t.get(WidgetId::FindEdit), L"old", 3, 0);
    t.type(L"n");
    expectField(t.get(WidgetId::FindEdit), L"n", 1, -1);
    EXPECT_EQ(t.win.rules().findText, L"n");
}

TEST(TextFields, NumericTyping) {
    FieldFixture t;
    t.set(WidgetId::StepNum, L"5", 1, -1);
    // A typed minus is taken only with the caret at 0; here it stands after the 5 and the key is
    // ignored.
    t.type(L"-");
    EXPECT_EQ(t.get(WidgetId::StepNum).text, L"5");
    t.set(WidgetId::StepNum, L"", 0, -1);
    t.type(L"-");
    EXPECT_EQ(t.get(WidgetId::StepNum).text, L"-");
    EXPECT_EQ(t.win.rules().step, 5);  // a lone minus keeps the old number
    t.type(L"1x");
    EXPECT_EQ(t.get(WidgetId::StepNum).text, L"-1");
    EXPECT_EQ(t.win.rules().step, -1);

    // The minus test is made before the selection goes.
    t.set(WidgetId::DigitsNum, L"7", 1, 0);
    // The selection covers the whole text, but the caret is at 1, so the minus is refused and the
    // selected 7 survives. Erasing first would have moved the caret to 0 and let the minus in.
    t.type(L"-");
    expectField(t.get(WidgetId::DigitsNum), L"7", 1, 0);

    // Emptying keeps the last number; typing 0 then sets it.
    t.set(WidgetId::StepNum, L"", 0, -1);
    t.type(L"2");
    EXPECT_EQ(t.win.rules().step, 2);
    t.key(Key::Back);
    EXPECT_EQ(t.get(WidgetId::StepNum).text, L"");
    EXPECT_EQ(t.win.rules().step, 2);
    t.type(L"0");
    EXPECT_EQ(t.win.rules().step, 0);

    t.set(WidgetId::StartNum, L"214748364", 9, -1);
    t.type(L"7");
    EXPECT_EQ(t.win.rules().startNumber, 2147483647);
    // The text takes the extra digit although 21474836470 no longer fits 32 bits. The rules keep
    // the last number that did, so field and rule may differ while a user types.
    t.type(L"0");
    EXPECT_EQ(t.get(WidgetId::StartNum).text, L"21474836470");
    EXPECT_EQ(t.win.rules().startNumber, 2147483647);
}

TEST(TextFields, ControlCharactersAndHiddenRangeFieldsTakeNoTyping) {
    FieldFixture t;
    t.set(WidgetId::PrefixEdit, L"", 0, -1);
    // Windows delivers Backspace, Tab, Enter, Escape and Ctrl+A as characters 8, 9, 13, 27 and 1
    // as well as key presses. Taking them here would put control units into the name.
    for (wchar_t c : {wchar_t(8), wchar_t(9), wchar_t(13), wchar_t(27), wchar_t(1), wchar_t(31)}) t.win.onChar(c);
    EXPECT_EQ(t.get(WidgetId::PrefixEdit).text, L"");
    t.set(WidgetId::RangeCountNum, L"1", 1, -1);
    t.type(L"2");
    EXPECT_EQ(t.get(WidgetId::RangeCountNum).text, L"1");
    t.changeRules([](RuleSettings& r) { r.rangeEnabled = true; });
    // The typing below goes in without setting the field again, so it depends on the focus having
    // survived the rule change.
    ASSERT_EQ(t.win.view().focus, WidgetId::RangeCountNum);
    t.type(L"2");
    EXPECT_EQ(t.get(WidgetId::RangeCountNum).text, L"12");
    EXPECT_EQ(t.win.rules().rangeCount, 12);
    t.win.focusField(WidgetId::None);
    t.type(L"x");
    t.key(Key::Back);
    EXPECT_EQ(t.get(WidgetId::RangeCountNum).text, L"12");
}

TEST(TextFields, CommitWritesEveryFieldIntoTheRules) {
    struct Case {
        WidgetId id;
        const wchar_t* typed;
    };
    // Each number differs from its seed, such as 5 for 1 or 4 for 3, so a field whose value never
    // reached the rules is noticed.
    const Case cases[] = {
        {WidgetId::TemplateEdit, L"IMG_#"}, {WidgetId::StartNum, L"5"},    {WidgetId::StepNum, L"2"},
        {WidgetId::DigitsNum, L"4"},        {WidgetId::FindEdit, L"a"},    {WidgetId::ReplaceEdit, L"b"},
        {WidgetId::PrefixEdit, L"p_"},      {WidgetId::SuffixEdit, L"_s"}, {WidgetId::InsertPosNum, L"3"},
        {WidgetId::InsertTextEdit, L"ins"}, {WidgetId::RangeStartNum, L"6"}, {WidgetId::RangeCountNum, L"2"},
        {WidgetId::DeleteTextEdit, L"del"},
    };
    FieldFixture t;
    // The two range fields ignore typing while the range rule is off, so it must be on before the
    // loop reaches them.
    t.changeRules([](RuleSettings& r) { r.rangeEnabled = true; });
    for (const auto& c : cases) {
        t.set(c.id, L"", 0, -1);
        t.type(c.typed);
    }
    // Read only after the last field was typed, so a later commit that overwrote an earlier
    // field's rule would show as well.
    const RuleSettings& r = t.win.rules();
    EXPECT_EQ(r.nameTemplate, L"IMG_#");
    EXPECT_EQ(r.startNumber, 5);
    EXPECT_EQ(r.step, 2);
    EXPECT_EQ(r.digits, 4);
    EXPECT_EQ(r.findText, L"a");
    EXPECT_EQ(r.replaceText, L"b");
    EXPECT_EQ(r.prefix, L"p_");
    EXPECT_EQ(r.suffix, L"_s");
    EXPECT_EQ(r.insertPosition, 3);
    EXPECT_EQ(r.insertText, L"ins");
    EXPECT_EQ(r.rangeStart, 6);
    EXPECT_EQ(r.rangeCount, 2);
    EXPECT_EQ(r.deleteText, L"del");
}

// The preview runs after every text change and never after a caret move.
TEST(TextFields, PreviewFollowsEveryTextChangeOnly) {
    // Declared before the window so that it is destroyed after it, and the folder lasts as long as
    // the window that lists its file.
    TempDir dir;
    dir.write("photo.jpg", "1");
    FieldFixture t;
    t.win.addPaths({dir.wat("photo.jpg")});
    const auto newName = [&] { return t.win.preview()[0].newName; };
    EXPECT_EQ(newName(), L"photo.jpg");

    t.set(WidgetId::PrefixEdit, L"", 0, -1);
    t.type(L"x");
    EXPECT_EQ(newName(), L"xphoto.jpg");
    t.type(L"y");
    EXPECT_EQ(newName(), L"xyphoto.jpg");

    // The new name turns up in the folder: only a fresh preview would mark it.
    dir.write("xyphoto.jpg", "taken");
    // Works as a detector: the flag stays false while the old preview stands and turns true once
    // the name xyphoto.jpg is worked out again.
    const auto refreshed = [&] { return t.win.preview()[0].conflicted(); };
    auto moves = {Key::Left, Key::Right, Key::Home, Key::End};
    for (Key k : moves) {
        t.key(k);
        t.key(k, false, true);
        EXPECT_FALSE(refreshed()) << int(k);
    }
    t.key(Key::A, true);
    EXPECT_FALSE(refreshed());
    t.key(Key::C, true);  // copying changes no text
    EXPECT_FALSE(refreshed());
    // Backspace at 0 and Delete at the end change nothing and refresh nothing.
    t.key(Key::Home);
    t.key(Key::Back);
    t.key(Key::End);
    t.key(Key::Delete);
    expectField(t.get(WidgetId::PrefixEdit), L"xy", 2, -1);
    EXPECT_FALSE(refreshed());
    t.key(Key::Back);
    EXPECT_EQ(newName(), L"xphoto.jpg");
    // And a change back to the taken name finds it taken.
    t.type(L"y");
    EXPECT_TRUE(refreshed());
}

TEST(Clipboard, CopyAndCut) {
    FieldFixture t;
    // With no selection, copy and cut take the whole text wherever the caret is; the empty
    // selection further down copies nothing.
    t.set(WidgetId::TemplateEdit, L"hello", 5, -1);
    t.win.copySelection();
    EXPECT_EQ(t.host.clipboard, L"hello");
    t.set(WidgetId::TemplateEdit, L"hello", 4, 2);
    t.key(Key::C, true);
    EXPECT_EQ(t.host.clipboard, L"ll");
    expectField(t.get(WidgetId::TemplateEdit), L"hello", 4, 2);

    // An empty selection copies nothing; the clipboard keeps what it had.
    t.set(WidgetId::TemplateEdit, L"hello", 3, 3);
    t.win.copySelection();
    EXPECT_EQ(t.host.clipboard, L"ll");

    t.set(WidgetId::TemplateEdit, L"hello", 4, 1);
    t.key(Key::X, true);
    EXPECT_EQ(t.host.clipboard, L"ell");
    expectField(t.get(WidgetId::TemplateEdit), L"ho", 1, -1);
    EXPECT_EQ(t.win.rules().nameTemplate, L"ho");

    t.set(WidgetId::TemplateEdit, L"heXYoZZ", 2, -1);
    t.win.cutSelection();
    EXPECT_EQ(t.host.clipboard, L"heXYoZZ");
    expectField(t.get(WidgetId::TemplateEdit), L"", 0, -1);
    EXPECT_EQ(t.win.rules().nameTemplate, L"");

    // Cut removes the text even when the clipboard refused it.
    t.host.clipboardWorks = false;
    t.set(WidgetId::FindEdit, L"abc", 1, -1);
    t.win.cutSelection();
    EXPECT_EQ(t.get(WidgetId::FindEdit).text, L"");
    EXPECT_EQ(t.host.clipboard, L"heXYoZZ");
}

TEST(Clipboard, Paste) {
    struct Case {
        WidgetId id;
        const wchar_t* text;
        int32_t caret, anchor;
        const wchar_t* clip;
        const wchar_t* textAfter;
        int32_t caretAfter, anchorAfter;
    };
    // Control units are dropped from the clipboard text, then it replaces the selection or goes in
    // at the caret. In a number field the whole result is filtered, old text included: "12" pasted
    // before "-5" makes "12-5", whose minus is no longer first, so "125" remains with the caret at
    // 2. A caret past the end is brought back to it, 99 to 2 in "ab".
    const Case cases[] = {
        {WidgetId::StartNum, L"", 0, -1, L"-12ab34", L"-1234", 5, -1},
        {WidgetId::TemplateEdit, L"hello", 4, 2, L"XY", L"heXYo", 4, -1},
        {WidgetId::TemplateEdit, L"heXYo", 5, -1, L"ZZ", L"heXYoZZ", 7, -1},
        {WidgetId::TemplateEdit, L"", 0, -1, L"a\r\nb", L"ab", 2, -1},
        {WidgetId::TemplateEdit, L"x", 1, -1, L"\t1\n2\x1F", L"x12", 3, -1},
        {WidgetId::StepNum, L"-5", 0, -1, L"12", L"125", 2, -1},
        {WidgetId::StepNum, L"5", 1, -1, L"-3", L"53", 2, -1},
        {WidgetId::TemplateEdit, L"ab", 99, -1, L"c", L"abc", 3, -1},  // caret beyond the text
    };
    for (const auto& c : cases) {
        FieldFixture t;
        t.set(c.id, c.text, c.caret, c.anchor);
        t.host.putClipboard(c.clip);
        t.key(Key::V, true);
        expectField(t.get(c.id), c.textAfter, c.caretAfter, c.anchorAfter);
    }
}

TEST(Clipboard, PasteOfNothingChangesNothing) {
    // Line breaks are stripped, so the first text ends up as empty as the second. Pasting must
    // then stop before the selection is erased, or the selected "ll" would be lost.
    for (const wchar_t* clip : {L"\r\n\r\n", L""}) {
        FieldFixture t;
        // Frames paced: a commit would leave a preview owed.
        t.host.framesPaced = true;
        const TextField& f = t.set(WidgetId::TemplateEdit, L"hello", 4, 2);
        t.win.onFrame();
        t.host.putClipboard(clip);
        const int before = t.host.invalidations;
        t.win.pasteClipboard();
        expectField(f, L"hello", 4, 2);
        EXPECT_FALSE(t.win.previewOwed());        // no commit happened
        EXPECT_EQ(t.host.invalidations, before);  // and no refresh
    }
    FieldFixture t;
    t.set(WidgetId::TemplateEdit, L"hello", 1, -1);
    // A clipboard holding no text at all is a separate case from the empty text tried in the loop.
    t.host.clipboardHasText = false;
    t.win.pasteClipboard();
    EXPECT_EQ(t.get(WidgetId::TemplateEdit).text, L"hello");
    // No focused field: nothing at all.
    t.win.focusField(WidgetId::None);
    t.host.putClipboard(L"zz");
    t.key(Key::V, true);
    t.win.copySelection();
    // The unchanged clipboard shows that copy did nothing without a focused field, and the
    // unchanged text below shows the same for paste.
    EXPECT_EQ(t.host.clipboard, L"zz");
    EXPECT_EQ(t.get(WidgetId::TemplateEdit).text, L"hello");
}

}  // namespace
}  // namespace zv::test
