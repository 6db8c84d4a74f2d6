#pragma once
// One way out for every message box, question, input box and file dialog. The desktop installs
// the Qt dialog responder; tests install a ScriptedResponder that answers in turn and records
// every text shown.
#include <QString>
#include <QStringList>
#include <QList>
#include <memory>
#include <optional>

namespace pcp::gui {

enum class MsgKind { Information, Warning, Error, Confirmation, Plain };

// Buttons offered; the answer is one of them.
enum class MsgButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64, All = 128 };
using MsgButtons = int;
constexpr MsgButtons operator|(MsgButton a, MsgButton b) { return int(a) | int(b); }
constexpr MsgButtons operator|(MsgButtons a, MsgButton b) { return a | int(b); }

enum class FileDialogKind { Open, Save, Folder };

struct ShownMessage {
    MsgKind kind = MsgKind::Plain;
    QString caption;
    QString text;
    MsgButtons buttons = int(MsgButton::Ok);
    MsgButton answer = MsgButton::None;
    QString input;   // input boxes and file dialogs: the text given back
};

class Responder {
public:
    virtual ~Responder() = default;
    virtual MsgButton message(const ShownMessage& m) = 0;
    // Input box: nullopt when cancelled.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;
    // File or folder dialog: nullopt when cancelled.
    virtual std::optional<QString> file(FileDialogKind kind, const QString& caption, const QString& dir,
                                        const QString& filter) = 0;
};

// The routines every screen calls. Without an installed responder, messages are written to
// stderr and answered with the first of Ok/Yes offered.
class Messages {
public:
    static void install(std::shared_ptr<Responder> r);
    static std::shared_ptr<Responder> responder();
    static QString defaultCaption();            // the application title
    static void setDefaultCaption(const QString& c);

    static MsgButton show(MsgKind kind, const QString& text, MsgButtons buttons = int(MsgButton::Ok),
                          const QString& caption = {});
    static void info(const QString& text, const QString& caption = {});
    static void warning(const QString& text, const QString& caption = {});
    static void error(const QString& text, const QString& caption = {});
    static void plain(const QString& text);      // ShowMessage: application title, OK
    static bool yesNo(const QString& text, const QString& caption = {}, MsgKind kind = MsgKind::Confirmation);
    static bool okCancel(const QString& text, const QString& caption = {}, MsgKind kind = MsgKind::Confirmation);
    static std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value = {});
    static std::optional<QString> file(FileDialogKind kind, const QString& caption, const QString& dir = {},
                                       const QString& filter = {});
};

// Test responder: answers from a queue, records everything shown.
class ScriptedResponder : public Responder {
public:
    // Queue answers for messages (in order). When the queue is empty, a message is answered with
    // the first of Ok/Yes it offers, and the fact is recorded in `unscripted`.
    void answer(MsgButton b) { answers_.append(b); }
    void answerInput(std::optional<QString> v) { inputs_.append(v); }
    void answerFile(std::optional<QString> v) { files_.append(v); }

    MsgButton message(const ShownMessage& m) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> file(FileDialogKind kind, const QString& caption, const QString& dir,
                                const QString& filter) override;

    QList<ShownMessage> shown;
    int unscripted = 0;
    QStringList texts() const;
    void clear() { shown.clear(); answers_.clear(); inputs_.clear(); files_.clear(); unscripted = 0; }

private:
    QList<MsgButton> answers_;
    QList<std::optional<QString>> inputs_;
    QList<std::optional<QString>> files_;
};

// Installs a ScriptedResponder for the scope of a test and restores the previous one.
class ScopedScript {
public:
    ScopedScript();
    ~ScopedScript();
    ScriptedResponder& operator*() { return *r_; }
    ScriptedResponder* operator->() { return r_.get(); }
private:
    std::shared_ptr<ScriptedResponder> r_;
    std::shared_ptr<Responder> prev_;
};

} // namespace pcp::gui
