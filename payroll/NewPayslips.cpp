#include "payroll/NewPayslips.h"

#include <algorithm>
#include <cctype>

#include "dbf/FieldCodec.h"

#include "payroll/BatchPayroll.h"
#include "runtime/Cp1252.h"
#include "runtime/FieldValue.h"
#include "runtime/RuntimeError.h"

namespace payroll {

std::vector<dbf::FieldInfo> recordLayout(const std::vector<dbf::FieldDefinition>& structure) {
    std::vector<dbf::FieldInfo> layout;
    uint32_t offset = 1;
    for (const dbf::FieldDefinition& given : structure) {
        dbf::FieldInfo f;
        for (char c : given.name) f.name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(given.type)));
        f.width = static_cast<uint16_t>(given.width);
        f.decimals = f.type == 'C' ? 0 : static_cast<uint8_t>(given.decimals);
        f.offset = offset;
        offset += f.width;
        layout.push_back(std::move(f));
    }
    return layout;
}

bool readsBackAs(const dbf::FieldInfo& field, std::string_view bytes, const runtime::Value& value) {
    if (value.isCharacter() && field.type == 'C') return runtime::fieldTextEquals(bytes, value.text());
    return QZVALORIGUAL(runtime::valueFromField(field, bytes), value);
}

std::optional<std::string> storedText(const QString& text) {
    std::string bytes;
    if (!runtime::toCp1252(text, &bytes, nullptr) || runtime::fromCp1252(bytes) != text) return std::nullopt;
    return bytes;
}

NewPayslips::NewPayslips(std::vector<dbf::FieldInfo> layout, size_t count)
    : layout_(std::move(layout)), kept_(count) {
    recordLength_ = 1;
    for (const dbf::FieldInfo& f : layout_)
        recordLength_ = std::max<size_t>(recordLength_, f.offset + f.width);
    records_.reset(new char[recordLength_ * count]);
}

void NewPayslips::put(size_t k, const Values& values) {
    if (!render(k, values)) kept_[k] = values;
}

void NewPayslips::put(size_t k, Values&& values) {
    if (!render(k, values)) kept_[k] = std::move(values);
}

bool NewPayslips::render(size_t k, const Values& values) {
    char* record = records_.get() + k * recordLength_;
    // A record of other values than the table's fields, and a field the put
    // of a whole record cannot store, are left to that put.
    if (values.size() != layout_.size()) return false;
    // The fields follow one another from the byte after the deletion flag, so
    // a record rendered whole has every byte written.
    record[0] = ' ';
    try {
        for (size_t i = 0; i < values.size(); ++i) {
            const dbf::FieldInfo& f = layout_[i];
            if (runtime::writeFieldBytes(f, values[i], QString(), record + f.offset)) continue;
            const std::string bytes = runtime::fieldBytes(f, values[i], QString());
            std::string fitted;
            if (bytes.size() != f.width && !dbf::fitFieldBytes(bytes, f, std::string(), &fitted).isOk())
                return false;
            const std::string& stored = bytes.size() == f.width ? bytes : fitted;
            std::copy(stored.begin(), stored.end(), record + f.offset);
        }
    } catch (const runtime::RuntimeError&) {
        return false;
    }
    // The check of the staged payslips, made on the record as rendered.
    const std::string_view bytes(record, recordLength_);
    for (size_t i = 0; i < values.size(); ++i)
        if (!readsBackAs(layout_[i], bytes.substr(layout_[i].offset, layout_[i].width), values[i]))
            return false;
    return true;
}

}  // namespace payroll
