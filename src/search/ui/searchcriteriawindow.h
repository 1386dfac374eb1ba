// The window GetSearchCriteria ("Search Criteria"): sixteen criteria fields,
// Ok, Cancel, Clear and Help. It maps the controls to the criteria and back
// and shows the outcome of the search; the search itself is RunSearch.
#pragma once

#include "search/criteriaform.h"
#include "search/searchrun.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;

// Opens the window, owned by the main window, which stays disabled while it
// is open. A search that finds videos closes it and puts the main window in
// search mode. Only one exists at a time: a second call raises the first.
void OpenSearchCriteria(Collection& collection, Settings& settings, SearchCriteria& criteria, Prompts& prompts,
                        MainWindowLink& main);

class SearchCriteriaWindow : public QWidget {
    Q_OBJECT
public:
    SearchCriteriaWindow(Collection& collection, Settings& settings, SearchCriteria& criteria, Prompts& prompts,
                         MainWindowLink& main);

    // Test-only: the step of the next searches that is to fail.
    void SetFaultForTests(SearchFaultForTests fault) { faultForTests_ = fault; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ShowCriteria(const SearchCriteria& criteria);
    SearchForm ReadForm() const;
    void Ok();
    void Clear();
    void Help();
    void ReportOutcome(SearchResult result);
    void FocusTitle(bool selectAll);

    Collection& collection_;
    Settings& settings_;
    SearchCriteria& criteria_;
    Prompts& prompts_;
    MainWindowLink& main_;
    std::array<QLineEdit*, SearchEdit::Count> edits_{};
    std::array<QComboBox*, SearchList::Count> lists_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* help_ = nullptr;
    bool closing_ = false;
    bool checkingYear_ = false;
    SearchFaultForTests faultForTests_ = SearchFaultForTests::None;
};

} // namespace kelvra
