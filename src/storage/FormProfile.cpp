/*
 * Turns the JSON text of a form profile into checked elements, rows and maps, and merges the
 * profiles of a folder with the built-in ones. loadFormProfiles reads each candidate file and
 * hands its bytes to parseFormProfile, which takes the maps first, then the signature, then the
 * rows, since rowOf checks map names against the profile built so far. The helpers return nullopt
 * and put the reason in `why`; the first refusal ends the parse, so a file yields either a whole
 * profile or one problem, and the next file is still tried.
 */
#include "storage/FormProfile.h"

#include "model/FillFields.h"
#include "storage/ReadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

using namespace Qt::StringLiterals;

namespace lw {
namespace {

constexpr int ProfileVersion = 1;
// A profile is a few kilobytes; anything much larger is not one.
constexpr qint64 MaxProfileSize = 1 << 20;

struct Failure {
    QString reason;
};

// Built once and shared, so the iterator rowOf finds and the cend() it is compared with belong to
// the same table.
const QHash<QString, ProfileAction>& actionNames() {
    static const QHash<QString, ProfileAction> names{
        {u"value"_s, ProfileAction::Value},           {u"option"_s, ProfileAction::Option},
        {u"optionText"_s, ProfileAction::OptionText}, {u"tick"_s, ProfileAction::Tick},
        {u"radio"_s, ProfileAction::Radio},           {u"click"_s, ProfileAction::Click},
        {u"editor"_s, ProfileAction::Editor},         {u"files"_s, ProfileAction::Files}};
    return names;
}

QString unknownKey(const QJsonObject& object, const QSet<QString>& allowed) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            return it.key();
    return QString();
}

// Exactly one of the three ways must be there: `ways` ends at 0 for {} and at 2 for {"name": "a",
// "id": "b"}, and both are refused. `why` is written only on refusal.
std::optional<ElementLookup> elementOf(const QJsonValue& value, QString& why) {
    if (!value.isObject()) {
        why = u"要素は { \"name\" | \"id\" | \"label\": …, \"which\": … } の形で書いてください"_s;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    if (const QString key = unknownKey(object, {u"name"_s, u"id"_s, u"label"_s, u"which"_s});
        !key.isEmpty()) {
        why = u"要素に知らないキー「%1」があります"_s.arg(key);
        return std::nullopt;
    }
    ElementLookup lookup;
    int ways = 0;
    const std::pair<QString, ElementLookup::By> bys[] = {{u"name"_s, ElementLookup::By::Name},
                                                         {u"id"_s, ElementLookup::By::Id},
                                                         {u"label"_s, ElementLookup::By::Label}};
    for (const auto& [key, by] : bys) {
        if (!object.contains(key))
            continue;
        ++ways;
        lookup.by = by;
        lookup.key = object.value(key).toString();
        if (!object.value(key).isString() || lookup.key.trimmed().isEmpty()) {
            why = u"要素の「%1」が空か、文字列ではありません"_s.arg(key);
            return std::nullopt;
        }
    }
    if (ways != 1) {
        why = u"要素には name、id、label のどれか一つだけを書いてください"_s;
        return std::nullopt;
    }
    // Without "which" the position stays 0, the first match. Negative numbers must be refused
    // because -1 is ShownOne. toInt() gives 0 for a number that is not a whole int, so 2.5 fails
    // the comparison (2.5 against 0.0) while 2 passes; 999 is the highest position taken.
    if (object.contains(u"which"_s)) {
        const QJsonValue which = object.value(u"which"_s);
        if (which == QJsonValue(u"shown"_s)) {
            lookup.position = ElementLookup::ShownOne;
        } else if (which.isDouble() && which.toDouble() >= 0 && which.toDouble() == double(which.toInt()) &&
                   which.toInt() < 1000) {
            lookup.position = which.toInt();
        } else {
            why = u"要素の「which」は \"shown\" か 0 以上の番号です"_s;
            return std::nullopt;
        }
    }
    return lookup;
}

// The default branch takes Value, Option, OptionText and Editor, and a new action lands there too
// unless it gets a case of its own. Radio differs from them in that it also accepts a Flag.
bool suits(ProfileAction action, FillFieldKind kind) {
    switch (action) {
    case ProfileAction::Tick:
        return kind == FillFieldKind::Flag;
    case ProfileAction::Files:
        return kind == FillFieldKind::Files;
    case ProfileAction::Click:
        return kind == FillFieldKind::Flag;
    case ProfileAction::Radio:
        return kind != FillFieldKind::Files;
    default:
        return kind != FillFieldKind::Files && kind != FillFieldKind::Flag;
    }
}

std::optional<ProfileRow> rowOf(const QJsonValue& value, const FormProfile& profile, QString& why) {
    if (!value.isObject()) {
        why = u"行はオブジェクトで書いてください"_s;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    if (const QString key =
            unknownKey(object, {u"field"_s, u"element"_s, u"action"_s, u"value"_s, u"offset"_s, u"map"_s,
                                u"report"_s, u"switch"_s, u"when"_s, u"ifSet"_s});
        !key.isEmpty()) {
        why = u"知らないキー「%1」があります"_s.arg(key);
        return std::nullopt;
    }
    ProfileRow row;
    // A missing action, or one that is not a string, reads as the empty text, which the table
    // lacks, so this one lookup refuses both along with unknown names.
    const auto action = actionNames().constFind(object.value(u"action"_s).toString());
    if (action == actionNames().cend()) {
        why = u"「action」がないか、知らない動作です（value, option, optionText, tick, radio, click, editor, "
              u"files のどれか）"_s;
        return std::nullopt;
    }
    row.action = *action;
    const std::optional<ElementLookup> element = elementOf(object.value(u"element"_s), why);
    if (!element)
        return std::nullopt;
    row.element = *element;
    row.field = object.value(u"field"_s).toString();
    // Only a click may go without a field; a click that names one passes through the checks below
    // like other rows, and suits() then holds it to a Flag.
    if (!object.contains(u"field"_s) && row.action != ProfileAction::Click) {
        why = u"「field」（リストの項目）がありません"_s;
        return std::nullopt;
    }
    if (object.contains(u"field"_s)) {
        const std::optional<FillFieldKind> kind = fillFieldKind(row.field);
        if (!kind) {
            why = u"知らない項目「%1」です"_s.arg(row.field);
            return std::nullopt;
        }
        if (!suits(row.action, *kind)) {
            why = u"動作「%1」は項目「%2」には使えません"_s.arg(object.value(u"action"_s).toString(),
                                                                row.field);
            return std::nullopt;
        }
    }
    if (object.contains(u"value"_s)) {
        const QString mode = object.value(u"value"_s).toString();
        if (mode != u"text"_s && mode != u"position"_s) {
            why = u"「value」は \"text\" か \"position\" です"_s;
            return std::nullopt;
        }
        row.byPosition = mode == u"position"_s;
    }
    // Must come after "value", since it relies on row.byPosition: {"value": "position", "offset":
    // 1} passes, while the same offset with "text" or no "value" is refused. 1.5 is refused
    // because toInt() turns it into 0; negative whole numbers pass.
    if (object.contains(u"offset"_s)) {
        const QJsonValue offset = object.value(u"offset"_s);
        if (!offset.isDouble() || offset.toDouble() != double(offset.toInt()) || !row.byPosition) {
            why = u"「offset」は \"value\": \"position\" の行の整数です"_s;
            return std::nullopt;
        }
        row.offset = offset.toInt();
    }
    // Returns true for an absent key too, leaving `into` at its default; false means the key has
    // another type and `why` is set.
    const auto stringKey = [&](const QString& key, QString& into) {
        if (!object.contains(key))
            return true;
        if (!object.value(key).isString()) {
            why = u"「%1」は文字列です"_s.arg(key);
            return false;
        }
        into = object.value(key).toString();
        return true;
    };
    if (!stringKey(u"map"_s, row.map) || !stringKey(u"report"_s, row.report))
        return std::nullopt;
    if (!row.map.isEmpty() && !profile.maps.contains(row.map)) {
        why = u"知らない対応表「%1」です"_s.arg(row.map);
        return std::nullopt;
    }
    if (object.contains(u"ifSet"_s) && !object.value(u"ifSet"_s).isBool()) {
        why = u"「ifSet」は true か false です"_s;
        return std::nullopt;
    }
    row.ifSet = object.value(u"ifSet"_s).toBool();
    if (object.contains(u"switch"_s)) {
        if (row.action != ProfileAction::Editor) {
            why = u"「switch」は editor の行にだけ書けます"_s;
            return std::nullopt;
        }
        row.switchElement = elementOf(object.value(u"switch"_s), why);
        if (!row.switchElement)
            return std::nullopt;
    }
    if (object.contains(u"when"_s)) {
        const QJsonObject when = object.value(u"when"_s).toObject();
        // "field" and "is" must both be there as texts, though "is" may be ""; "map" may be left
        // out.
        if (!object.value(u"when"_s).isObject() ||
            !unknownKey(when, {u"field"_s, u"map"_s, u"is"_s}).isEmpty() ||
            !when.value(u"field"_s).isString() || !when.value(u"is"_s).isString()) {
            why = u"「when」は { \"field\": …, \"map\": …, \"is\": … } の形です"_s;
            return std::nullopt;
        }
        row.whenField = when.value(u"field"_s).toString();
        row.whenMap = when.value(u"map"_s).toString();
        row.whenIs = when.value(u"is"_s).toString();
        // suits() is not asked here: a condition writes to no element, so a known field of
        // whichever kind will do.
        if (!fillFieldKind(row.whenField) ||
            (!row.whenMap.isEmpty() && !profile.maps.contains(row.whenMap))) {
            why = u"「when」の項目か対応表を知りません"_s;
            return std::nullopt;
        }
    }
    return row;
}

} // namespace

ProfileParse parseFormProfile(const QByteArray& json, const QString& source) {
    ProfileParse result;
    // Filled in before the checks so that a refusal names its file. It stays filled on success
    // too, so callers must tell success by `profile`, not by `problem`.
    result.problem.file = source;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        result.problem.reason =
            error.error != QJsonParseError::NoError
                ? u"JSON として読めません（%1 文字目: %2）"_s.arg(error.offset).arg(error.errorString())
                : u"JSON のオブジェクトではありません"_s;
        return result;
    }
    const QJsonObject object = document.object();
    // Works on `result` by reference and returns a copy, so a problem.row set before the call is
    // carried along; otherwise it stays 0, the file as a whole.
    const auto fail = [&](QString reason) {
        result.problem.reason = std::move(reason);
        return result;
    };
    if (const QString key =
            unknownKey(object, {u"version"_s, u"name"_s, u"title"_s, u"signature"_s, u"rows"_s, u"maps"_s});
        !key.isEmpty())
        return fail(u"知らないキー「%1」があります"_s.arg(key));
    // Compared as JSON values, so a missing version or the text "1" is refused just as another
    // number is.
    if (object.value(u"version"_s) != QJsonValue(ProfileVersion))
        return fail(u"版（version）%1 は読めません（読めるのは %2）"_s.arg(
            object.value(u"version"_s).toVariant().toString(), QString::number(ProfileVersion)));
    FormProfile profile;
    profile.source = source;
    profile.name = object.value(u"name"_s).toString();
    profile.title = object.value(u"title"_s).toString();
    if (profile.name.trimmed().isEmpty() || profile.title.trimmed().isEmpty())
        return fail(u"名前（name）と表示名（title）が要ります"_s);
    const QJsonValue maps = object.value(u"maps"_s);
    // Leaving "maps" out is allowed, and toObject() then gives an empty object; a written null is
    // not undefined and is refused.
    if (!maps.isUndefined() && !maps.isObject())
        return fail(u"対応表（maps）はオブジェクトです"_s);
    const QJsonObject mapObject = maps.toObject();
    for (auto it = mapObject.begin(); it != mapObject.end(); ++it) {
        if (!it.value().isObject())
            return fail(u"対応表「%1」はオブジェクトです"_s.arg(it.key()));
        QHash<QString, QString> entries;
        const QJsonObject map = it.value().toObject();
        for (auto entry = map.begin(); entry != map.end(); ++entry) {
            if (!entry.value().isString())
                return fail(u"対応表「%1」の「%2」は文字列です"_s.arg(it.key(), entry.key()));
            entries.insert(entry.key(), entry.value().toString());
        }
        profile.maps.insert(it.key(), entries);
    }
    // toArray() gives an empty array for a missing key or another type, so the empty test refuses
    // those as well; "rows" below is handled the same way.
    const QJsonArray signature = object.value(u"signature"_s).toArray();
    if (signature.isEmpty())
        return fail(u"目印の要素（signature）が要ります"_s);
    for (const QJsonValue& value : signature) {
        QString why;
        const std::optional<ElementLookup> element = elementOf(value, why);
        if (!element)
            return fail(u"目印の要素: "_s + why);
        profile.signature.append(*element);
    }
    const QJsonArray rows = object.value(u"rows"_s).toArray();
    if (rows.isEmpty())
        return fail(u"行（rows）が要ります"_s);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString why;
        const std::optional<ProfileRow> row = rowOf(rows.at(i), profile, why);
        if (!row) {
            // Counted from 1, so the element at index 0 is reported as row 1.
            result.problem.row = int(i + 1);
            return fail(why);
        }
        profile.rows.append(*row);
    }
    result.profile = std::move(profile);
    return result;
}

LoadedProfiles loadFormProfiles(const QString& folder) {
    LoadedProfiles loaded;
    // A copy, so a file that replaces a built-in changes this call's list and not the shared one.
    loaded.profiles = builtInProfiles();
    const QDir dir(folder);
    // QDir takes an empty path as the current folder, so without the isEmpty() test profiles would
    // be picked up from wherever the program runs.
    if (folder.isEmpty() || !dir.exists())
        return loaded;
    // Kept apart until the end so that these go in front while a replaced built-in keeps its place
    // in the order.
    QList<FormProfile> added;
    // Listed and compared by name: a name filter is a wildcard pattern.
    QStringList names = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    for (const QString& name : std::as_const(names)) {
        if (!name.endsWith(u".json"_s, Qt::CaseInsensitive))
            continue;
        const QString path = dir.filePath(name);
        const FileContent content = readFile(path);
        if (content.status != FileContent::Read || content.bytes.size() > MaxProfileSize) {
            loaded.problems.append({path, 0,
                                    content.status == FileContent::Read
                                        ? u"ファイルが大きすぎます"_s
                                        : u"読めません（%1）"_s.arg(content.error)});
            continue;
        }
        ProfileParse parsed = parseFormProfile(content.bytes, path);
        if (!parsed.profile) {
            loaded.problems.append(parsed.problem);
            continue;
        }
        // An empty source marks a built-in not yet replaced. The replacement carries its file's
        // path, so a second file of that name ends up in `problems`. With a.json "today", b.json
        // "x" and c.json "today", the result is "x", then "today" from a.json, then "classic", and
        // c.json is reported.
        const auto same = std::find_if(loaded.profiles.begin(), loaded.profiles.end(),
                                       [&](const FormProfile& p) { return p.name == parsed.profile->name; });
        if (same != loaded.profiles.end() && same->source.isEmpty())
            *same = std::move(*parsed.profile);
        else if (same == loaded.profiles.end() &&
                 std::none_of(added.begin(), added.end(),
                              [&](const FormProfile& p) { return p.name == parsed.profile->name; }))
            added.append(std::move(*parsed.profile));
        else
            loaded.problems.append(
                {path, 0,
                 u"同じ名前「%1」のプロファイルがほかのファイルにもあります"_s.arg(parsed.profile->name)});
    }
    loaded.profiles = added + loaded.profiles;
    return loaded;
}

} // namespace lw
