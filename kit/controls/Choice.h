#pragma once
// The choice controls: check box (bound logical), radio group (bound position
// 1..n over radios by ID or created in code) and combo box (bound position 1..n).
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <vector>

#include "kit/controls/Control.h"

namespace kit {

class CheckBox : public Control {
public:
    static CheckBox& of(Form& form, int id);
    static CheckBox& create(Form& form, const QRect& rect, const QString& caption, int id = 0);
    explicit CheckBox(QCheckBox* box);

    CheckBox& bind(Binding<bool> value);
    CheckBox& onChange(std::function<void()> action);
    bool isChecked() const { return box_->isChecked(); }
    void setChecked(bool checked);  // without running the change action
    void refresh() override;

private:
    QCheckBox* box_;
    Binding<bool> value_;
    std::function<void()> onChange_;
    bool quiet_ = false;
};

class RadioGroup : public Control {
public:
    // The radios with these IDs, in order: position 1 is the first.
    static RadioGroup& of(Form& form, const std::vector<int>& ids);
    // Radios created in code, one rectangle and caption each.
    static RadioGroup& create(Form& form, const std::vector<QRect>& rects, const QStringList& captions,
                              const std::vector<int>& ids = {});

    RadioGroup& bind(Binding<int> position);
    RadioGroup& onChange(std::function<void()> action);
    int position() const;            // 0 when none is set
    void setPosition(int position);  // without running the change action
    void setEnabled(bool enabled) override;
    void setVisible(bool visible) override;
    void refresh() override;
    QRadioButton* radio(int position) const { return radios_.at(position - 1); }
    int count() const { return static_cast<int>(radios_.size()); }

private:
    explicit RadioGroup(std::vector<QRadioButton*> radios);
    void toggled(QRadioButton* on);

    std::vector<QRadioButton*> radios_;
    Binding<int> value_;
    std::function<void()> onChange_;
    bool quiet_ = false;
};

class ComboBox : public Control {
public:
    static ComboBox& of(Form& form, int id);
    static ComboBox& create(Form& form, const QRect& rect, const QStringList& items, int id = 0);
    explicit ComboBox(QComboBox* combo);

    ComboBox& setItems(const QStringList& items);
    ComboBox& bind(Binding<int> position);
    ComboBox& onChange(std::function<void()> action);
    int position() const { return combo_->currentIndex() + 1; }
    void setPosition(int position);  // without running the change action
    void refresh() override;
    QComboBox* combo() const { return combo_; }

private:
    QComboBox* combo_;
    Binding<int> value_;
    std::function<void()> onChange_;
    bool quiet_ = false;
};

}  // namespace kit
