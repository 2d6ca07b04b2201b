#pragma once

#include "screens/authentication/bloc/authentication_bloc.h"
#include "support/domain_fixture.h"

namespace corvane::test {

// A state machine signed in as the user of the given profile, against a scripted service.
class SignedInFixture : public RepositoryFixture {
public:
    static constexpr const char* namedProfile =
        R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Ann","lastName":"Lee"})";
    static inline const QString profilePath = QStringLiteral("/user/profile");

    void signIn(const char* profile = namedProfile) {
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        server.on("GET", profilePath, CannedResponse::json(200, profile));
        authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
        ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<authentication_state::AuthenticatedByLogin>(authenticationBloc->state()); }));
        authenticationBloc->add(GotRedirectedAfterLogin{});
        ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<authentication_state::Authenticated>(authenticationBloc->state()); }));
    }

    std::shared_ptr<AuthenticationBloc> authenticationBloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
};

} // namespace corvane::test
