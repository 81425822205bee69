#pragma once
// Group box (caption in a colour) and the tabbed folder whose pages are
// templates of their own (IDs are bound per page).
#include <QGroupBox>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "kit/controls/Control.h"

namespace kit {

class GroupBox : public Control {
public:
    static GroupBox& of(Form& form, int id);
    static GroupBox& create(Form& form, const QRect& rect, const QString& caption, int id = 0);
    explicit GroupBox(QGroupBox* box);

    GroupBox& setCaption(const QString& caption);
    GroupBox& setCaptionColor(const QColor& color);

private:
    QGroupBox* box_;
};

class Folder : public Control {
public:
    static Folder& of(Form& form, int id);
    explicit Folder(QTabWidget* tabs);

    // Replaces the pages drawn in the template by pages loaded from templates;
    // captions may carry "&" access letters. Throws for a missing page template.
    Folder& setPages(const QStringList& templates, const QStringList& captions);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    Form& page(int index) { return *pages_.at(size_t(index)); }  // 0-based
    // The page whose template is `name`; throws the missing-template error.
    Form& page(const QString& name);
    int currentPage() const { return tabs_->currentIndex(); }
    void setCurrentPage(int index) { tabs_->setCurrentIndex(index); }
    Folder& onPageChange(std::function<void(int)> action);

private:
    QTabWidget* tabs_;
    std::vector<std::unique_ptr<Form>> pages_;
    std::function<void(int)> onPageChange_;
};

}  // namespace kit
