#pragma once

#include <QByteArray>
#include <QDialog>

class QPushButton;

namespace corvane {

class TextField;

// Asks the vet for the login a proxy wants, naming the proxy. What is given is kept for the run of the
// program; Cancel declines, and the proxy is not asked about again.
class ProxyLoginDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString userInputKey = QStringLiteral("proxyLogin_user_textField");
    static inline const QString passwordInputKey = QStringLiteral("proxyLogin_password_textField");
    static inline const QString cancelButtonKey = QStringLiteral("proxyLogin_cancel_button");
    static inline const QString signInButtonKey = QStringLiteral("proxyLogin_signIn_button");

    // Opens it modal over the parent's window and deletes it when it closes.
    static ProxyLoginDialog* open(const QByteArray& proxy, QWidget* parent);

    void accept() override;
    void reject() override;

private:
    ProxyLoginDialog(const QByteArray& proxy, QWidget* parent);
    QLayout* buttonRow();

    QByteArray _proxy;
    TextField* _user = nullptr;
    TextField* _password = nullptr;
    QPushButton* _signIn = nullptr;
};

} // namespace corvane
