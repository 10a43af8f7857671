/*
 * Turns a form profile and a listing into the writes a page needs, packs them as JSON for the fill
 * script, and turns the script's outcomes into a report per row. fillPlan() comes first,
 * fillRequest() packs one or more plans, and pasteReportOf() needs the plan whose place the
 * outcomes name. What ties the steps together is order: an entry's index in a plan's rows or
 * writes is also the index of its outcome. A plan points to its profile without owning it, so the
 * profile must outlive the plan.
 */
#include "browser/FillTable.h"

#include "browser/FillScript.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// Counts accepted photos only; refused files take no place.
constexpr qsizetype MaxPhotos = 10;

// A row that goes by position adds its offset: position 2 with offset 1 gives "3". Without
// byPosition, a negative option position gives an empty text, which an "ifSet" row then does not
// write.
QString valueText(const ProfileRow& row, const FillValue& value) {
    switch (value.kind) {
    case FillValue::Kind::Choice:
        return row.byPosition ? QString::number(value.position + row.offset) : value.text;
    case FillValue::Kind::Option:
        if (row.byPosition)
            return QString::number(value.position + row.offset);
        return value.position < 0 ? QString() : QString::number(value.position);
    case FillValue::Kind::Flag:
        return QString::number(value.state);
    default:
        return value.text;
    }
}

// The text a row writes, through its map; nothing when the map lacks it, or for "ifSet" when empty.
std::optional<QString> mappedText(const FormProfile& profile, const QString& mapName, bool ifSet,
                                  const QString& text) {
    // Tested before the map, so an "ifSet" row skips an empty text even if the map has an entry
    // for it.
    if (ifSet && text.isEmpty())
        return std::nullopt;
    if (mapName.isEmpty())
        return text;
    // An unknown map name gives an empty map here, so nothing is written. An entry whose value is
    // empty is different: it is found, and the empty text is written.
    const QHash<QString, QString> map = profile.maps.value(mapName);
    const auto found = map.constFind(text);
    if (found == map.cend())
        return std::nullopt;
    return *found;
}

bool applies(const FormProfile& profile, const ProfileRow& row, const Listing& listing,
             const FillContext& context) {
    if (row.whenField.isEmpty())
        return true;
    const std::optional<FillValue> value = fillValue(listing, row.whenField, context);
    if (!value)
        return false;
    // The condition is read with a default row, so the real row's byPosition and offset do not
    // change the text that is compared.
    ProfileRow plain;
    // A text missing from the map gives an empty optional, which equals no string, so the row does
    // not apply.
    return mappedText(profile, row.whenMap, false, valueText(plain, *value)) == row.whenIs;
}

// The order of the tests decides the reason given. Of 12 files where the second is missing and the
// rest are images, ten are accepted, one is Missing and the last is OverTen; a text file at the
// end would be NotAnImage instead.
void checkPhotos(const QStringList& files, FillPlan& plan) {
    static const QMimeDatabase types;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // A folder is not a file either and is reported as Missing.
        if (!info.isFile()) {
            plan.refused.append({file, RefusedPhoto::Why::Missing});
        } else if (!types.mimeTypeForFile(info, QMimeDatabase::MatchContent).name().startsWith(u"image/"_s)) {
            // The type comes from the content alone, so a text file named .jpg is refused.
            plan.refused.append({file, RefusedPhoto::Why::NotAnImage});
        } else if (plan.photos.size() >= MaxPhotos) {
            plan.refused.append({file, RefusedPhoto::Why::OverTen});
        } else {
            plan.photos.append(info.absoluteFilePath());
        }
    }
}

// These letters are the cases of the script's switch on `a`; "v" has no case of its own there and
// takes the default branch.
QString propertyCode(ElementWrite::Property property) {
    using P = ElementWrite::Property;
    switch (property) {
    case P::Value:
        return u"v"_s;
    case P::Checked:
        return u"c"_s;
    case P::Option:
        return u"o"_s;
    case P::OptionText:
        return u"t"_s;
    case P::RadioValue:
        return u"r"_s;
    case P::Click:
        return u"k"_s;
    case P::Editor:
        break;
    }
    return u"h"_s;
}

} // namespace

// Rows without a field, such as a plain click, are reported under their element's key.
QString reportIdOf(const ProfileRow& row) {
    return row.field.isEmpty() ? row.element.key : row.field;
}

FillPlan fillPlan(const FormProfile& profile, const Listing& listing, const FillContext& context) {
    using P = ElementWrite::Property;
    FillPlan plan;
    plan.profile = &profile;
    for (int r = 0; r < profile.rows.size(); ++r) {
        const ProfileRow& row = profile.rows.at(r);
        if (!applies(profile, row, listing, context))
            continue;
        // `place` is the index among the rows that apply, not in the profile. If row 1 of rows 0,
        // 1 and 2 does not apply, plan.rows is [0, 2] and row 2 has place 1. Writes and outcomes
        // use this index.
        const int place = int(plan.rows.size());
        // Added before any value is looked up, so a row with nothing to write still counts, and
        // its element is still looked for on the page.
        plan.rows.append(r);
        const std::optional<FillValue> value =
            row.field.isEmpty() ? std::optional<FillValue>() : fillValue(listing, row.field, context);
        auto write = [&](P property, QString text, bool checked, ElementLookup element) {
            plan.writes.append({std::move(element), property, std::move(text), checked, place, std::nullopt});
        };
        switch (row.action) {
        case ProfileAction::Value:
        case ProfileAction::Option:
        case ProfileAction::OptionText:
        case ProfileAction::Editor: {
            const std::optional<QString> text =
                value ? mappedText(profile, row.map, row.ifSet, valueText(row, *value)) : std::nullopt;
            if (!text)
                break;
            const P property = row.action == ProfileAction::Value        ? P::Value
                               : row.action == ProfileAction::Option     ? P::Option
                               : row.action == ProfileAction::OptionText ? P::OptionText
                                                                         : P::Editor;
            write(property, *text, false, row.element);
            if (row.action == ProfileAction::Editor)
                plan.writes.last().switchElement = row.switchElement;
            break;
        }
        case ProfileAction::Tick:
            // The box is cleared first and ticked by a second write if needed, so a row without a
            // value ends unticked. A box already ticked that should be ticked gets two clicks.
            write(P::Checked, QString(), false, row.element);
            if (value && value->state == Ticked)
                write(P::Checked, QString(), true, row.element);
            break;
        case ProfileAction::Radio: {
            if (!value)
                break;
            // Without a map, the position itself picks the button: 0 or 1 among those the lookup
            // finds. Any other position writes nothing.
            if (value->kind == FillValue::Kind::Option && row.map.isEmpty()) {
                if (value->position == 0 || value->position == 1) {
                    ElementLookup button = row.element;
                    button.position = value->position;
                    write(P::Checked, QString(), true, button);
                }
                break;
            }
            const std::optional<QString> text = mappedText(profile, row.map, true, valueText(row, *value));
            if (text)
                write(P::RadioValue, *text, true, row.element);
            break;
        }
        case ProfileAction::Click:
            // A missing value means click; only a value that is present and not Ticked holds the
            // click back.
            if (!value || value->state == Ticked)
                write(P::Click, QString(), false, row.element);
            break;
        case ProfileAction::Files:
            // Files make no write, as the script does not set them. The row's place is kept so
            // that the report can mark it when the photos were not handed over.
            plan.filesRow = place;
            if (value)
                checkPhotos(value->files, plan);
            break;
        }
    }
    return plan;
}

FillRequest fillRequest(const QList<FillPlan>& plans, bool checkOnly) {
    FillRequest request;
    QJsonArray candidates;
    for (const FillPlan& plan : plans) {
        QJsonArray signature;
        for (const ElementLookup& element : plan.profile->signature)
            signature.append(lookupJson(element));
        QJsonArray rows;
        QJsonArray others; // the rows left out still cover their controls
        // The script reads the second list only to work out which controls are covered; these rows
        // get no outcome bit, which is why only plan.rows is counted in the sizes.
        for (int r = 0; r < plan.profile->rows.size(); ++r)
            (plan.rows.contains(r) ? rows : others).append(lookupJson(plan.profile->rows.at(r).element));
        QJsonArray writes;
        // A check sends no writes, so the script finds the form and its rows but changes no
        // control.
        if (!checkOnly) {
            for (const ElementWrite& w : plan.writes) {
                QJsonObject object{
                    {u"r"_s, w.row}, {u"e"_s, lookupJson(w.element)}, {u"a"_s, propertyCode(w.property)}};
                if (w.property == ElementWrite::Property::Checked)
                    object.insert(u"c"_s, w.checked);
                else if (w.property != ElementWrite::Property::Click)
                    object.insert(u"v"_s, w.text);
                if (w.switchElement)
                    object.insert(u"s"_s, lookupJson(*w.switchElement));
                writes.append(object);
            }
        }
        candidates.append(
            QJsonObject{{u"s"_s, signature}, {u"r"_s, rows}, {u"x"_s, others}, {u"w"_s, writes}});
        request.sizes.append({plan.rows.size(), writes.size()});
    }
    request.json =
        QString::fromUtf8(QJsonDocument(QJsonObject{{u"p"_s, candidates}}).toJson(QJsonDocument::Compact));
    return request;
}

// An outcome missing from the lists counts as not found or not written, so outcomes with empty
// lists report every row as missed and absent.
PasteReport pasteReportOf(const FillPlan& plan, const WriteOutcomes& outcomes, bool filesGiven) {
    PasteReport report;
    report.formFound = outcomes.formFound;
    report.profileTitle = plan.profile->title;
    report.rows = int(plan.rows.size());
    QList<bool> rowFilled(plan.rows.size(), true);
    for (qsizetype r = 0; r < plan.rows.size(); ++r)
        rowFilled[r] = r < outcomes.rowsFound.size() && outcomes.rowsFound.at(r);
    // A row is filled only if all its writes took effect: a tick row with outcomes "1" and "0" is
    // missed.
    for (qsizetype i = 0; i < plan.writes.size(); ++i) {
        const int row = plan.writes.at(i).row;
        if (!(i < outcomes.written.size() && outcomes.written.at(i)))
            rowFilled[row] = false;
    }
    // With no accepted photo there was nothing to hand over, so the row then depends only on its
    // element being on the page.
    if (plan.filesRow >= 0 && !plan.photos.isEmpty() && !filesGiven)
        rowFilled[plan.filesRow] = false;
    for (qsizetype r = 0; r < plan.rows.size(); ++r) {
        const ProfileRow& row = plan.profile->rows.at(plan.rows.at(r));
        if (rowFilled.at(r)) {
            ++report.filled;
            continue;
        }
        report.missed.append(reportIdOf(row));
        report.missedNames.append(row.report);
        // Absent rows are a part of the missed ones: the element was not there at all, rather than
        // there without taking the value.
        if (!(r < outcomes.rowsFound.size() && outcomes.rowsFound.at(r)))
            report.absent.append(reportIdOf(row));
    }
    report.uncovered = outcomes.uncovered;
    report.photosGiven = filesGiven ? int(plan.photos.size()) : 0;
    report.photosRefused = plan.refused;
    return report;
}

} // namespace lw
