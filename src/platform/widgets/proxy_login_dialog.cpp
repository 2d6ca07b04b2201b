/*
 * Asks for a user name and password for one proxy and hands the outcome to ProxyLogins. Both ways
 * out run through the virtual accept and reject: the first gives the login, the second declines,
 * and each then lets QDialog close the window. The enabled state of the Sign In button is the gate
 * for accepting: the user field keeps it up to date, and Enter in the password field checks it.
 */
#include "platform/widgets/proxy_login_dialog.h"

#include "platform/net/proxy_logins.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/text_field.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace corvane {

ProxyLoginDialog* ProxyLoginDialog::open(const QByteArray& proxy, QWidget* parent) {
    auto* dialog = new ProxyLoginDialog(proxy, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qualified because the static open of this class hides QDialog's own, which shows the dialog
    // without waiting for an answer.
    dialog->QDialog::open();
    return dialog;
}

ProxyLoginDialog::ProxyLoginDialog(const QByteArray& proxy, QWidget* parent) : QDialog(parent), _proxy(proxy) {
    setObjectName(QStringLiteral("proxyLoginDialog"));
    setWindowTitle(tr("Proxy Login"));
    auto* layout = new QVBoxLayout(this);
    // The window follows the layout's size hint, so it grows when the Caps Lock line appears under
    // the password.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The name comes from the desktop's settings: shown as it is.
    auto* question = plainLabel(tr("The proxy %1 asks for a login.").arg(ProxyLogins::nameOf(proxy)), this);
    question->setObjectName(QStringLiteral("proxyLogin_question"));
    question->setWordWrap(true);
    // Read out with the dialog's title when it opens: the fields alone do not say which proxy asks.
    setAccessibleDescription(question->text());
    layout->addWidget(question);
    _user = new TextField(tr("User Name"), userInputKey, this);
    _password = new TextField(tr("Password"), passwordInputKey, this);
    _password->makePasswordField();
    for (TextField* field : {_user, _password}) {
        field->setMinimumWidth(320);
        layout->addWidget(field);
    }
    layout->addLayout(buttonRow());
    // A user name is required, a password is not.
    connect(_user->edit(), &QLineEdit::textChanged, this, [this](const QString& user) { _signIn->setEnabled(!user.isEmpty()); });
    _password->setOnEnter([this] {
        if (_signIn->isEnabled())
            accept();
    });
    _user->setOnEnter([this] { _password->edit()->setFocus(); });
    _user->edit()->setFocus();
}

QLayout* ProxyLoginDialog::buttonRow() {
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(cancelButtonKey);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _signIn = new QPushButton(tr("Sign In"), this);
    _signIn->setObjectName(signInButtonKey);
    // The user field starts empty and textChanged reports only changes, so the first state is set
    // here.
    _signIn->setEnabled(false);
    connect(_signIn, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in a field must not press a button of the dialog: each field says what its Enter does.
    const int width = std::max(cancel->sizeHint().width(), _signIn->sizeHint().width()) + 24;
    for (QPushButton* button : {cancel, _signIn}) {
        button->setAutoDefault(false);
        button->setMinimumHeight(44);
        button->setFixedWidth(width);
    }
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(_signIn);
    return row;
}

void ProxyLoginDialog::accept() {
    ProxyLogins::instance().give(_proxy, {_user->edit()->text().toUtf8(), _password->edit()->text().toUtf8()});
    QDialog::accept();
}

// Escape and the window's close button end here too, so leaving the dialog without an answer
// counts as declining.
void ProxyLoginDialog::reject() {
    ProxyLogins::instance().decline(_proxy);
    QDialog::reject();
}

} // namespace corvane
