#include "model/SiteForm.h"

using namespace Qt::StringLiterals;

namespace lw {

const QStringList& siteChoiceList(SiteChoice list) {
    static const QStringList conditions{u"新品、未使用"_s,     u"未使用に近い"_s, u"目立った傷や汚れなし"_s,
                                        u"やや傷や汚れあり"_s, u"傷や汚れあり"_s, u"全体的に状態が悪い"_s};
    static const QStringList modes{u"オークション"_s, u"定額"_s};
    static const QStringList schedules{u"1～2日で発送"_s, u"2～3日で発送"_s, u"3～7日で発送"_s};
    static const QStringList returns{u"返品不可"_s, u"返品可"_s};
    static const QStringList ratios{u"0"_s, u"5"_s, u"10"_s, u"15"_s, u"20"_s, u"25"_s, u"30"_s};
    switch (list) {
    case SiteChoice::ItemCondition:
        return conditions;
    case SiteChoice::SalesMode:
        return modes;
    case SiteChoice::ShipSchedule:
        return schedules;
    case SiteChoice::Returns:
        return returns;
    case SiteChoice::MarkdownRatio:
        break;
    }
    return ratios;
}

QString siteChoiceText(SiteChoice list, int position) {
    const QStringList& texts = siteChoiceList(list);
    return position >= 0 && position < texts.size() ? texts.at(position) : QString();
}

} // namespace lw
