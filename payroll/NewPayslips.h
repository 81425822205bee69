#pragma once
// The new payslips of a batch, kept as the staged table will store them: one
// record each, rendered from the calculated values as the work area's put of
// a whole record renders them, with the check that every value reads back
// from its record as QZVALORIGUAL compares them. The values themselves are
// kept only for a payslip whose record could not be rendered or does not read
// back: publishing then goes through them, so it fails exactly as it would
// have with every payslip's values at hand. Ten thousand records take a tenth
// of the memory of their values.
//
// Rendering into distinct places may run on several threads at once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/DbfFile.h"
#include "payroll/RecordValues.h"

namespace payroll {

// The places of the fields in a record of a table created from structure.
std::vector<dbf::FieldInfo> recordLayout(const std::vector<dbf::FieldDefinition>& structure);

// Whether a value reads back from the bytes of its field as QZVALORIGUAL
// compares them (a text stored in a text field is compared on the bytes).
bool readsBackAs(const dbf::FieldInfo& field, std::string_view bytes, const runtime::Value& value);

// The bytes a character field holds when it reads as text: each byte reads as
// a character of its own, so a field reads as text exactly when it holds these.
// No value for a text no bytes read as.
std::optional<std::string> storedText(const QString& text);

class NewPayslips {
public:
    NewPayslips() = default;
    // Room for count payslips of a table with these fields (in dictionary order).
    NewPayslips(std::vector<dbf::FieldInfo> layout, size_t count);

    // Renders payslip k; the values are kept when needed (see above).
    void put(size_t k, const Values& values);
    void put(size_t k, Values&& values);

    size_t size() const { return kept_.size(); }
    bool empty() const { return kept_.empty(); }
    const std::vector<dbf::FieldInfo>& layout() const { return layout_; }
    size_t recordLength() const { return recordLength_; }
    // The record of payslip k, deletion flag first (blank).
    std::string_view record(size_t k) const {
        return std::string_view(records_.get() + k * recordLength_, recordLength_);
    }
    // The records of payslips first .. first + count - 1, one after another.
    std::string_view records(size_t first, size_t count) const {
        return std::string_view(records_.get() + first * recordLength_, count * recordLength_);
    }
    // The values of payslip k when they are kept, else null.
    const Values* keptValues(size_t k) const { return kept_[k] ? &*kept_[k] : nullptr; }

private:
    // Renders payslip k; false when the values must be kept.
    bool render(size_t k, const Values& values);

    std::vector<dbf::FieldInfo> layout_;
    size_t recordLength_ = 0;
    // Left unwritten until rendered (the threads rendering write their own).
    std::unique_ptr<char[]> records_;
    std::vector<std::optional<Values>> kept_;
};

}  // namespace payroll
