#include "kit/controls/Containers.h"

#include "kit/services/ErrorHandler.h"

namespace kit {

GroupBox::GroupBox(QGroupBox* box) : Control(box), box_(box) {}

GroupBox& GroupBox::of(Form& form, int id) {
    return bindControl<GroupBox, QGroupBox>(form, id);
}

GroupBox& GroupBox::create(Form& form, const QRect& rect, const QString& caption, int id) {
    GroupBox& box = createControl<GroupBox, QGroupBox>(form, rect, id);
    box.setCaption(caption);
    box.box_->lower();  // behind the controls it frames
    return box;
}

GroupBox& GroupBox::setCaption(const QString& caption) {
    box_->setTitle(caption);
    return *this;
}

GroupBox& GroupBox::setCaptionColor(const QColor& color) {
    // Only the caption takes the colour; the framed controls keep theirs.
    box_->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(color.name()));
    return *this;
}

Folder::Folder(QTabWidget* tabs) : Control(tabs), tabs_(tabs) {
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (onPageChange_ && index >= 0) guarded([&] { onPageChange_(index); });
    });
}

Folder& Folder::of(Form& form, int id) {
    return bindControl<Folder, QTabWidget>(form, id);
}

Folder& Folder::setPages(const QStringList& templates, const QStringList& captions) {
    // Removing and adding tabs changes the current one; with signals blocked until the return, the
    // page action does not run for it.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) {
        QWidget* drawn = tabs_->widget(0);
        // removeTab takes the page out without deleting it, so it is deleted separately.
        tabs_->removeTab(0);
        drawn->deleteLater();
    }
    pages_.clear();
    for (int i = 0; i < templates.size(); ++i) {
        auto* holder = new QWidget;
        tabs_->addTab(holder, i < captions.size() ? captions[i] : templates[i]);
        const LoadedTemplate loaded = loadTemplate(templates[i], holder);
        loaded.root->move(0, 0);
        loaded.root->resize(loaded.size);
        pages_.push_back(std::make_unique<Form>(templates[i], loaded));
    }
    tabs_->setCurrentIndex(0);
    return *this;
}

Form& Folder::page(const QString& name) {
    for (auto& page : pages_)
        if (page->name().compare(name, Qt::CaseInsensitive) == 0) return *page;
    throw missingTemplateError(name);
}

Folder& Folder::onPageChange(std::function<void(int)> action) {
    onPageChange_ = std::move(action);
    return *this;
}

}  // namespace kit
