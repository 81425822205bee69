#pragma once
// Folder, open-file and save-file choosers. Filters are written the Windows way,
// "Copia ZIP (*.zip)|*.zip|". While a ChooserScript is installed (tests) the choosers answer from
// it without showing anything; otherwise the presenter the kit's widgets install at start-up shows
// Qt's own (non-native) dialogs, so that the texts are ours.
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace kit {

// The chosen folder or file, nothing when the user cancelled.
std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder);
std::optional<QString> ChooseOpenFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder);
std::optional<QString> ChooseSaveFile(const QString& title, const QString& windowsFilter,
                                      const QString& startFolder, const QString& proposedName = {});

// "Desc|patterns|Desc2|patterns2|" as Qt name filters: each description with its patterns in
// brackets after it unless it already ends with them ("Copia ZIP (*.zip)").
QStringList qtNameFilters(const QString& windowsFilter);

enum class ChooserKind { Folder, OpenFile, SaveFile };

// One chooser request as a script sees it.
struct ChooserRequest {
    ChooserKind kind;
    QString title;
    QString filter;  // the Windows filter text as given
    QString startFolder;
    QString proposedName;
};

// What shows the choosers on a screen (installed by the kit). Without one a chooser is a reported
// failure and answers "cancelled".
class ChooserPresenter {
public:
    virtual ~ChooserPresenter() = default;
    virtual std::optional<QString> choose(const ChooserRequest& request) = 0;
};

// Installs the presenter (not owned; null removes it) and answers the previous one.
ChooserPresenter* installChooserPresenter(ChooserPresenter* presenter);

// The queued-answer double for tests: each chooser call takes the next answer (nothing =
// cancelled) and is recorded; a call with no answer left is a failure reported like the
// message script's and answers "cancelled".
class ChooserScript {
public:
    ChooserScript();
    ~ChooserScript();  // reports answers that were never asked for
    ChooserScript(const ChooserScript&) = delete;
    ChooserScript& operator=(const ChooserScript&) = delete;

    ChooserScript& answer(std::optional<QString> chosen);
    const std::deque<ChooserRequest>& requests() const { return requests_; }
    const QStringList& failures() const { return failures_; }

    static ChooserScript* active();
    std::optional<QString> take(ChooserRequest request);

private:
    void fail(const QString& message);
    std::deque<std::optional<QString>> answers_;
    std::deque<ChooserRequest> requests_;
    QStringList failures_;
    ChooserScript* previous_ = nullptr;
};

}  // namespace kit
