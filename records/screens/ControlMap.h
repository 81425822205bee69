#pragma once
// The resource form map: for each main table, the dialog template of its record
// form and the pages of its tabbed folder, each page with the fields it binds
// (field name, control ID, kind) and its group boxes. The templates of the
// resource library must hold every ID listed here.
#include <QString>

#include <optional>
#include <vector>

namespace records {

enum class BindKind { Edit, Check, ReadOnly };

struct FieldBinding {
    QString field;
    int id = 0;
    BindKind kind = BindKind::Edit;
};

struct FormPage {
    QString templateName;
    QString caption;  // tab caption, "&" marks the access letter
    std::vector<FieldBinding> fields;
    std::vector<int> groups;
};

struct FormMap {
    QString mainTemplate;
    std::vector<FormPage> pages;
};

// The map entry of a table (name compared in upper case); nothing for any other.
std::optional<FormMap> QZRCMAP(const QString& table);

}  // namespace records
