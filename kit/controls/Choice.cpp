#include "kit/controls/Choice.h"

#include "kit/services/ErrorHandler.h"

namespace kit {

// --- check box ---

CheckBox::CheckBox(QCheckBox* box) : Control(box), box_(box) {
    connect(box_, &QCheckBox::toggled, this, [this](bool checked) {
        if (quiet_) return;
        if (value_) guarded([&] { value_.set(checked); });
        if (onChange_) guarded(onChange_);
    });
}

CheckBox& CheckBox::of(Form& form, int id) {
    return bindControl<CheckBox, QCheckBox>(form, id);
}

CheckBox& CheckBox::create(Form& form, const QRect& rect, const QString& caption, int id) {
    CheckBox& box = createControl<CheckBox, QCheckBox>(form, rect, id);
    box.box_->setText(caption);
    return box;
}

CheckBox& CheckBox::bind(Binding<bool> value) {
    value_ = std::move(value);
    refresh();
    return *this;
}

CheckBox& CheckBox::onChange(std::function<void()> action) {
    onChange_ = std::move(action);
    return *this;
}

void CheckBox::setChecked(bool checked) {
    quiet_ = true;
    box_->setChecked(checked);
    quiet_ = false;
}

void CheckBox::refresh() {
    if (value_) setChecked(guardedOr(false, value_.get));
}

// --- radio group ---

// The group lives on its first radio; it stands for all of them.
RadioGroup::RadioGroup(std::vector<QRadioButton*> radios)
    : Control(radios.front()), radios_(std::move(radios)) {
    for (QRadioButton* radio : radios_) {
        // Radios of one group exclude each other whatever their parents are.
        radio->setAutoExclusive(false);
        // An off signal outside a quiet pass means the user clicked the radio that was on. With
        // exclusivity off Qt would leave none set, so it is switched on again.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            if (on)
                toggled(radio);
            else if (!quiet_ && position() == 0)
                radio->setChecked(true);  // a group always keeps one position
        });
    }
}

RadioGroup& RadioGroup::of(Form& form, const std::vector<int>& ids) {
    std::vector<QRadioButton*> radios;
    for (int id : ids) radios.push_back(form.widgetAs<QRadioButton>(id));
    if (radios.empty()) throw missingControlError(0, form.name());
    if (RadioGroup* existing = attached<RadioGroup>(radios.front())) return *existing;
    return *new RadioGroup(std::move(radios));
}

RadioGroup& RadioGroup::create(Form& form, const std::vector<QRect>& rects, const QStringList& captions,
                               const std::vector<int>& ids) {
    std::vector<QRadioButton*> radios;
    for (size_t i = 0; i < rects.size(); ++i) {
        auto* radio =
            new QRadioButton(i < size_t(captions.size()) ? captions[int(i)] : QString(), form.root());
        radio->setGeometry(rects[i]);
        radio->show();
        form.addControl(i < ids.size() ? ids[i] : 0, radio);
        radios.push_back(radio);
    }
    return *new RadioGroup(std::move(radios));
}

RadioGroup& RadioGroup::bind(Binding<int> position) {
    value_ = std::move(position);
    refresh();
    return *this;
}

RadioGroup& RadioGroup::onChange(std::function<void()> action) {
    onChange_ = std::move(action);
    return *this;
}

int RadioGroup::position() const {
    for (size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked()) return int(i) + 1;
    return 0;
}

void RadioGroup::setPosition(int position) {
    quiet_ = true;
    for (size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(int(i) + 1 == position);
    quiet_ = false;
}

void RadioGroup::setEnabled(bool enabled) {
    for (QRadioButton* radio : radios_) radio->setEnabled(enabled);
}

void RadioGroup::setVisible(bool visible) {
    for (QRadioButton* radio : radios_) radio->setVisible(visible);
}

void RadioGroup::refresh() {
    if (value_) setPosition(guardedOr(0, value_.get));
}

void RadioGroup::toggled(QRadioButton* on) {
    if (quiet_) return;
    quiet_ = true;
    for (QRadioButton* radio : radios_)
        if (radio != on) radio->setChecked(false);
    quiet_ = false;
    if (value_) guarded([this] { value_.set(position()); });
    if (onChange_) guarded(onChange_);
}

// --- combo box ---

ComboBox::ComboBox(QComboBox* combo) : Control(combo), combo_(combo) {
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (quiet_) return;
        if (value_) guarded([&] { value_.set(index + 1); });
        if (onChange_) guarded(onChange_);
    });
}

ComboBox& ComboBox::of(Form& form, int id) {
    return bindControl<ComboBox, QComboBox>(form, id);
}

ComboBox& ComboBox::create(Form& form, const QRect& rect, const QStringList& items, int id) {
    ComboBox& combo = createControl<ComboBox, QComboBox>(form, rect, id);
    combo.setItems(items);
    return combo;
}

ComboBox& ComboBox::setItems(const QStringList& items) {
    // clear and addItems move the current index, which would otherwise overwrite the bound
    // position. The refresh after them selects the bound position among the new items.
    quiet_ = true;
    combo_->clear();
    combo_->addItems(items);
    quiet_ = false;
    refresh();
    return *this;
}

ComboBox& ComboBox::bind(Binding<int> position) {
    value_ = std::move(position);
    refresh();
    return *this;
}

ComboBox& ComboBox::onChange(std::function<void()> action) {
    onChange_ = std::move(action);
    return *this;
}

void ComboBox::setPosition(int position) {
    quiet_ = true;
    combo_->setCurrentIndex(position - 1);
    quiet_ = false;
}

void ComboBox::refresh() {
    if (value_) setPosition(guardedOr(0, value_.get));
}

}  // namespace kit
