// The resource library's record-form templates satisfy the form map: every
// bound field exists in its table, and every ID the dialog binds is on its
// page with the widget class the binding needs.
#include "tests/records/screens/RecordsTestSupport.h"

#include "records/screens/ControlMap.h"
#include "records/screens/TableLook.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace records;

namespace records_tests {
namespace {

template <class W>
void expectKind(kit::Form& form, int id) {
    ASSERT_TRUE(form.has(id)) << form.name().toStdString() << " lacks " << id;
    EXPECT_NE(dynamic_cast<W*>(form.widget(id)), nullptr) << form.name().toStdString() << " " << id;
}

std::vector<int> range(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

// IDs the dialog binds beyond the field bindings of the map, by page.
std::map<QString, std::pair<std::vector<int>, std::vector<int>>> extras() {
    std::vector<int> payslipTexts = {1100, 1111, 1112, 1113, 1114, 1120, 1121, 1122, 1123, 1131, 1132};
    for (int id : range(1140, 1147)) payslipTexts.push_back(id);
    for (int id : range(1201, 1205)) payslipTexts.push_back(id);
    return {{QStringLiteral("QZ_NOM3"), {payslipTexts, {}}},
            {QStringLiteral("QZ_TAB1"), {range(1301, 1307), {}}},
            {QStringLiteral("QZ_TRA2"), {{}, range(1105, 1109)}},
            {QStringLiteral("QZ_TRA3"), {{}, range(1110, 1115)}}};
}

TEST_F(RecordsTest, EveryTemplateHoldsTheIdsOfTheFormMap) {
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        const std::optional<FormMap> map = QZRCMAP(table.toLower());
        ASSERT_TRUE(map.has_value());
        const Dictionary dict = QZDEF(table);
        kit::DialogPtr dialog = kit::Dialog::fromTemplate(map->mainTemplate);
        for (int id : {900, 901, 902}) expectKind<QLabel>(*dialog, id);
        for (int id : {101, 102}) expectKind<QPushButton>(*dialog, id);
        if (table == QLatin1String("HTABLAS")) expectKind<QLineEdit>(*dialog, 1001);
        QStringList templates, captions;
        for (const FormPage& page : map->pages) {
            templates << page.templateName;
            captions << page.caption;
        }
        kit::Folder& folder = kit::Folder::of(*dialog, 103);
        folder.setPages(templates, captions);
        const auto more = extras();
        for (const FormPage& page : map->pages) {
            kit::Form& form = folder.page(page.templateName);
            for (int id : page.groups) expectKind<QGroupBox>(form, id);
            for (const FieldBinding& binding : page.fields) {
                EXPECT_GT(QZPOS(dict, binding.field), 0) << binding.field.toStdString();
                if (binding.kind == BindKind::Check)
                    expectKind<QCheckBox>(form, binding.id);
                else
                    expectKind<QLineEdit>(form, binding.id);
            }
            if (auto it = more.find(page.templateName); it != more.end()) {
                for (int id : it->second.first) expectKind<QLabel>(form, id);
                for (int id : it->second.second) expectKind<QRadioButton>(form, id);
            }
        }
    }
    EXPECT_FALSE(QZRCMAP(QStringLiteral("HNOTAS")).has_value());
}

TEST(TableLookTest, ColoursAndTitlesByTable) {
    EXPECT_EQ(QZCFG(QStringLiteral("hempresa")).colour, QColor(31, 78, 140));
    EXPECT_EQ(QZCFG(QStringLiteral("HTRABAJA")).newTitle, QStringLiteral("Alta de trabajadora"));
    EXPECT_EQ(QZCFG(QStringLiteral("HNOMINA")).editTitle, QStringLiteral("Nómina"));
    EXPECT_EQ(QZCFG(QStringLiteral("CUALQUIERA")).colour, QColor(130, 40, 140));
    EXPECT_EQ(QZCFG(QStringLiteral("HTABLAS")).editTitle, QStringLiteral("Tabla por año"));
}

}  // namespace
}  // namespace records_tests
