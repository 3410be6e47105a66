// The calculator's window: a fixed-size Qt dialog built from template 102. It is the engine's
// view (calc_view.h): it stores and returns the raw texts and check state of its controls,
// beeps and shows message boxes; every routed control calls one engine operation. The window's
// own life (start, close, the About box, the automation link) lives here too. It is the host of
// the window's features (window_host.h), which window_features.cpp puts together; it names none
// of them.
#pragma once

#include "auto_proxy.h"
#include "calc_engine.h"
#include "calc_session.h"
#include "calc_view.h"
#include "key_journal.h"
#include "window_host.h"
#include "window_settings.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kalvo {

class CBell;

/// The system command of the About box.
inline constexpr unsigned CMD_ABOUT = 16;

class CCalcDlg : public QDialog, public CCalcView, public CWindowHost, public CAutoProxyOwner {
public:
    explicit CCalcDlg(SessionOptions options, WindowOptions windowOptions = {},
                      QWidget* parent = nullptr);
    ~CCalcDlg() override;

    /// Sets the icons and the About command, then starts the calculator (defaults, "-save",
    /// the state file). Runs once, before the window is shown.
    void OnInitDialog();
    /// A system-menu command: the About box for CMD_ABOUT (the low four bits are ignored).
    void OnSysCommand(unsigned commandId);
    /// The close flow: pull, write or delete the state file, then end unless a proxy holds on.
    /// When the file step fails, a warning asks whether to close anyway or stay open.
    void OnCancel();
    /// The close flow asked from outside (a signal, the end of the session); a failed file step
    /// asks only when `mayAsk`, and is otherwise reported on standard error and closed over.
    /// True when the dialog has ended.
    bool CloseOnRequest(bool mayAsk);
    /// False (and the window hidden) while an automation proxy is linked.
    bool ReadyToClose();

    /// The state file as the start found it, which the close and CExitSave take.
    StateFileRecord& StateFile() { return stateFile_; }

    // CWindowHost
    CCalcEngine& Engine() override { return engine_; }
    CWindowSettings& Settings() override { return settings_; }
    using CWindowHost::Perform;
    void Perform(std::string_view key, const std::function<void(CCalcEngine&)>& action) override;
    const CKeyJournal& Journal() const override { return journal_; }
    void Undo() override;
    void Redo() override;
    void AddChangeListener(std::function<void()> listener) override;
    void AddMenuSection(std::function<void(QMenu&)> section) override;
    QWidget& Window() override { return *this; }
    QWidget* Control(int id) const override;
    QLineEdit* Display() const override { return display_; }
    void ExtendWindow(QSize size) override;
    void SetRightPane(QWidget* pane, int width) override;

    // CCalcView
    std::string ControlText(int id) override;
    void SetControlText(int id, std::string_view text) override;
    void LimitText(int id, int maxChars) override;
    int CheckState(int id) override;
    void SetCheckState(int id, int state) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool visible) override;
    void FocusControl(int id) override;
    void FocusPreviousTabStop() override;
    void Beep() override;
    void MessageBox(std::string_view text, BoxIcon icon) override;

protected:
    /// Runs a box built over the window (a message, the About box, the failed-save warning)
    /// modally and returns once it is dismissed; its result, or the button clicked, is read
    /// afterwards.
    virtual void RunBox(QDialog& box);
    /// How a refusal sounds and shows (ui/bell.h).
    CBell& Bell() { return *bell_; }

    void accept() override {} // ENTER is a key: it never closes the window
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls();
    void NotifyChanged();
    /// The fixed size: the template's, grown by ExtendWindow, plus the right pane.
    void FitWindow();

    SessionOptions options_;
    StateFileRecord stateFile_;
    CWindowSettings settings_;
    CCalcEngine engine_{*this};
    CKeyJournal journal_;
    std::vector<std::function<void()>> changeListeners_;
    std::vector<std::function<void(QMenu&)>> menuSections_;
    std::map<int, QWidget*> controls_;
    QLineEdit* display_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* prefixLabel_ = nullptr;
    QCheckBox* saveBox_ = nullptr;
    QPushButton* enterKey_ = nullptr;
    CBell* bell_ = nullptr;
    int displayLimit_ = 0;
    QSize templateSize_;
    QSize extension_;
    QWidget* rightPane_ = nullptr;
    int rightPaneWidth_ = 0;
};

} // namespace kalvo
