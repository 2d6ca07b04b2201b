#include "screens/verify_email/verify_email_page.h"

#include "screens/verify_email/view/verify_email_form.h"

namespace corvane {

VerifyEmailPage::VerifyEmailPage(const AppContext& context, QWidget* parent)
    : FormPage(tr("Verify Email"), pageKey, parent), _bloc(context.authenticationRepository) {
    setForm(new VerifyEmailForm(_bloc.shared(), context.router));
}

} // namespace corvane
