/*
 * Turns counts, fields and a paste's report into the Japanese texts of the status line, keeping no
 * state between calls. Text is walked by code point, not by UTF-16 unit, both for the title's
 * length and for the search for characters code page 932 cannot hold. That search yields pairs of
 * character and field name, which a second function joins into one message. The paste outcome is
 * built by appending clauses in a fixed order, each only when the report has something for it.
 */
#include "ui/StatusTexts.h"

#include "model/ListingFields.h"
#include "storage/Cp932Codec.h"
#include "storage/SettingsKeys.h"
#include "ui/FieldCatalogue.h"
#include "ui/TryParseWholeNumber.h"

#include <QByteArray>
#include <QChar>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// One code point of `text` starting at `at`: its length in units (1 or 2).
qsizetype codePointLength(QStringView text, qsizetype at) {
    // The bound is tested before the second unit is read. A high surrogate at the end, or one
    // without its partner, counts as one unit, so a walk over broken text still advances.
    if (QChar::isHighSurrogate(text[at].unicode()) && at + 1 < text.size() &&
        QChar::isLowSurrogate(text[at + 1].unicode()))
        return 2;
    return 1;
}

bool showsNothing(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Takes exactly one code point, of one or two units. A character with no visible shape is given by
// number: a no-break space is a0 in hexadecimal, made upper case and padded to "U+00A0".
QString shownAs(QStringView character) {
    const char32_t c = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                             : char32_t(character[0].unicode());
    if (showsNothing(c))
        return u"U+"_s + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    return character.toString();
}

} // namespace

int characterCount(QStringView text) {
    int count = 0;
    for (qsizetype at = 0; at < text.size(); at += codePointLength(text, at))
        ++count;
    return count;
}

// Text that is no whole number, zero and negative numbers all give the default, so the limit shown
// comes from the settings' own table in those cases.
int titleLimitFrom(const QString& stored) {
    int limit = 0;
    if (TryParseWholeNumber(stored, limit) && limit > 0)
        return limit;
    return settingDefault(SettingsKey::TitleLimit).toInt();
}

// A title exactly at the limit is not over it. With 43 characters and a limit of 40 the text ends
// in "43/40（3文字超過）".
TitleCount titleCount(QStringView title, int limit) {
    const int count = characterCount(title);
    TitleCount result;
    result.text =
        fieldById(u"title")->madeName(0) + u' ' + QString::number(count) + u'/' + QString::number(limit);
    result.overLimit = count > limit;
    if (result.overLimit)
        result.text += u"（"_s + QString::number(count - limit) + u"文字超過）"_s;
    return result;
}

QList<OutsideCharacter> charactersOutsideCodePage(const QList<NamedText>& fields) {
    QList<OutsideCharacter> found;
    QByteArray encoded;
    for (const NamedText& field : fields) {
        QSet<QString> seen;
        const QStringView text = field.text;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = codePointLength(text, at);
            const QStringView character = text.mid(at, length);
            // Advanced before the tests below, so that each continue moves on to the next
            // character.
            at += length;
            if (character[0].unicode() < 0x80)
                continue; // ASCII is the code page's own first half
            // The encoder appends, so bytes left from the previous character would spoil the
            // comparison below.
            encoded.resize(0);
            Cp932Codec::encodeAppend(character, encoded);
            // A lone "?" marks a character the code page lacks. A real question mark is ASCII and
            // was skipped above, so the two cannot be confused.
            if (encoded != "?")
                continue;
            const QString shown = shownAs(character);
            if (seen.contains(shown))
                continue;
            // The set is made anew for each field: a character repeated in one field is listed
            // once, but one found in two fields is listed under both.
            seen.insert(shown);
            found.append({shown, field.name});
        }
    }
    return found;
}

QString outsideCharactersText(const QList<OutsideCharacter>& characters, int shown) {
    if (characters.isEmpty())
        return {};
    QStringList parts;
    for (qsizetype i = 0; i < characters.size() && i < shown; ++i)
        parts << characters[i].character + u" ("_s + characters[i].field + u')';
    QString text = u"Shift_JIS にない文字: "_s + parts.join(u", "_s);
    // With 5 entries and `shown` at 3, three are listed and the text ends in "… ほか 2 文字".
    if (characters.size() > shown)
        text += u" … ほか "_s + QString::number(characters.size() - shown) + u" 文字"_s;
    return text;
}

QString pasteOutcomeText(const PasteReport& report, const QStringList& missedNames) {
    const QString what = report.checkOnly ? u"フォームの確認"_s : u"貼り付け"_s;
    QString text;
    if (!report.formFound) {
        if (report.windowsLookedAt == 0)
            text = what + u": 出品フォームが見つかりませんでした（ブラウザーのウィンドウがありません）"_s;
        else
            text = what + u": 出品フォームが見つかりませんでした（ウィンドウ %1 個を調べました）"_s.arg(
                              report.windowsLookedAt);
    } else {
        text =
            what + u' ' + QString::number(report.filled) + u'/' + QString::number(report.rows) + u" 項目"_s;
        if (!report.profileTitle.isEmpty())
            text += u"（"_s + report.profileTitle + u"）"_s;
        // After a profile title the full-width bracket already leaves a gap, so the dash then
        // takes no blank before it.
        if (!report.windowTitle.isEmpty())
            text += (report.profileTitle.isEmpty() ? u" — "_s : u"— "_s) + report.windowTitle;
        if (report.checkOnly) {
            if (!missedNames.isEmpty())
                text += u" — 見つからない項目: "_s + missedNames.join(u", "_s);
            if (!report.uncovered.isEmpty())
                text += u" — どの行も入力しない項目: "_s + report.uncovered.join(u", "_s);
        } else if (report.filled > 0 && report.filled < report.rows && !missedNames.isEmpty()) {
            // Names are listed only for a partial paste, such as 3/12; at 0/12 the count alone
            // says that nothing was filled.
            text += u" — 入力できなかった項目: "_s + missedNames.join(u", "_s);
        }
        if (report.photosGiven > 0)
            text += u" — 画像 %1 枚を渡しました"_s.arg(report.photosGiven);
        if (!report.photosRefused.isEmpty()) {
            QStringList refused;
            for (const RefusedPhoto& photo : report.photosRefused) {
                const QString why = photo.why == RefusedPhoto::Why::Missing      ? u"ありません"_s
                                    : photo.why == RefusedPhoto::Why::NotAnImage ? u"画像ではありません"_s
                                                                                 : u"11 枚目以降"_s;
                refused.append(QFileInfo(photo.path).fileName() + u"（"_s + why + u"）"_s);
            }
            text += u" — 渡さなかった画像: "_s + refused.join(u", "_s);
        }
    }
    // Stands outside both branches, so unreadable profiles are reported even when no form was
    // found.
    if (!report.profileProblems.isEmpty())
        text += u" — 読めない出品フォームのプロファイル: "_s + report.profileProblems.join(u"; "_s);
    return text;
}

QString everydayBrowserHint() {
    return u"貼り付けは Lotwright のブラウザーの中だけを探します。出品フォームは Lotwright "
           u"が開いたブラウザー（出品中商品表示やプレビューのウィンドウ）で開いてください"_s;
}

QString untickedRowsText(const QList<int>& rows) {
    if (rows.isEmpty())
        return QString();
    QStringList names;
    // Rows count from 0 and their names from 1: row 0 is shown as 項目1.
    for (int row : rows)
        names << u"項目"_s + QString::number(row + 1);
    return names.join(u"、"_s) + u" は説明に入りません（チェックなし）"_s;
}

} // namespace lw
