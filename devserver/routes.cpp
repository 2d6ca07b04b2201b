/*
 * Serves the HTTP endpoints for sign-up, sign-in, sessions and profiles, plus a release feed, on
 * top of a Database. A request first meets screen(), which judges its headers alone; then the
 * wrapper made in configure() reads the body under a cap and run() calls the handler, turning a
 * thrown HttpError into the answer. Handlers hold a databaseTurn() while they use the database but
 * hash passwords without one, so whatever they read before hashing is checked again afterwards.
 * Tokens name a session stored in the database, so ending that session also ends tokens that have
 * not yet expired.
 */
#include "routes.h"

#include "common.h"
#include "private_files.h"
#include "user_agent.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace corvane::devserver {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Thrown by handlers for an answer other than success; becomes a short text/plain body.
struct HttpError {
    // Sent as it stands by run(), together with any headers the handler set before throwing.
    int status;
    std::string message;
};

void sendText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, "text/plain");
}

void sendJson(httplib::Response& response, int status, const ordered_json& body) {
    response.status = status;
    // Header-derived text (the browser version) may be invalid UTF-8; it must not make dump() throw.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// The text is never empty, because refuse() closes the connection from inside a provider, which
// needs at least one byte to send. A status not listed gets "Error".
std::string reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 421: return "Misdirected Request";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Error";
    }
}

// Request text that reaches the console cannot forge or break up lines.
std::string printable(std::string_view text) {
    // Each control byte is replaced by one '?', so the length stays the same: a line feed inside a
    // path shows as a question mark on the same console line.
    std::string result(text);
    for (char& c : result)
        if (std::iscntrl(static_cast<unsigned char>(c)))
            c = '?';
    return result;
}

// A refusal may leave a body unread, and the connection must close so that its rest is never taken
// for the next request: the library reads a request line whole into memory. It keeps a connection
// open whatever the answer's Connection header says, and ends it only when writing the answer fails,
// so the text goes out through a provider that reports failure once it has written all of it.
httplib::Server::HandlerResponse refuse(httplib::Response& response, int status) {
    response.status = status;
    response.set_header("Connection", "close");
    // The provider runs after this function has returned, so it shares ownership of the text
    // instead of referring to a local.
    auto text = std::make_shared<const std::string>(reasonPhrase(status));
    response.set_content_provider(text->size(), "text/plain",
                                  [text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      sink.write(text->data() + offset, length);
                                      return false;
                                  });
    // As the result of screen() this stops routing, so no handler runs; the route handlers that
    // call refuse() ignore it.
    return httplib::Server::HandlerResponse::Handled;
}

// Given both ends of both ranges, std::equal also compares lengths, so "localhost" does not match
// "localhosts". The parameters are unsigned char because std::tolower is undefined for negative
// values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// A web page in a browser on this machine may reach the server through a name of its own that
// resolves here; only requests meant for this machine, at this port, are served.
bool namesThisMachine(std::string_view host, int port) {
    // The port must be spelled out. With port 8080, "LOCALHOST:8080" loses ":8080" and matches
    // without regard to case, while plain "localhost" and "other.example:8080" are both turned
    // away.
    const std::string suffix = ':' + std::to_string(port);
    if (!host.ends_with(suffix))
        return false;
    host.remove_suffix(suffix.size());
    return host == "127.0.0.1" || host == "[::1]" || equalsIgnoringCase(host, "localhost");
}

// Parameters and the spaces before them are dropped: "application/json ; charset=utf-8" is cut to
// "application/json " and then to "application/json". An empty or blank type ends up as empty text
// and does not match.
bool isJson(std::string_view contentType) {
    const std::string_view mediaType = contentType.substr(0, contentType.find(';'));
    const auto last = mediaType.find_last_not_of(' ');
    return equalsIgnoringCase(mediaType.substr(0, last == std::string_view::npos ? 0 : last + 1), "application/json");
}

// Gives nothing for a missing header as well as for a malformed one; screen() tells the two apart
// with has_header(). The number must fill the whole text, so "12abc", "-1" and "+5" are refused,
// as is a value too large for 64 bits.
std::optional<std::uint64_t> contentLength(const httplib::Request& request) {
    const std::string text = request.get_header_value("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return length;
}

// Parsing with exceptions turned off yields a discarded value for bad input, an empty body
// included. That becomes a 400 here, where a parser exception would pass through run() and end as
// a 500.
json parseObject(const httplib::Request& request) {
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        throw HttpError{400, "Malformed JSON"};
    if (!body.is_object())
        throw HttpError{400, "Expected a JSON object"};
    return body;
}

// A null field counts as absent, while a value of another type is an error. Empty text counts as
// present, so callers that cannot use it must check for it themselves.
std::optional<std::string> optionalText(const json& body, const std::string& key) {
    const auto value = body.find(key);
    if (value == body.end() || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw HttpError{400, "Field " + key + " must be text"};
    return value->get<std::string>();
}

std::string requiredText(const json& body, const std::string& key) {
    std::optional<std::string> value = optionalText(body, key);
    if (!value)
        throw HttpError{400, "Missing field " + key};
    return std::move(*value);
}

// How the app's own fields count length: in UTF-16 code units. Nothing when the text is not UTF-8 or
// holds a control character, which no field may.
std::optional<std::size_t> fieldLength(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell how many bytes the character takes: 0x41 gives 1,
        // 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A continuation byte in first place, such as
        // 0x80, gives 0 and is refused, as is a sequence cut short by the end of the text.
        const std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (size == 0 || i + size > text.size())
            return std::nullopt;
        // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For the euro sign, E2 82 AC, that leaves 0x2; the loop then makes it 0x82
        // and finally 0x20AC.
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        for (std::size_t k = 1; k < size; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Judged on the decoded value, so the controls from 0x80 to 0x9F, which take two bytes,
        // are caught along with those below 0x20 and 0x7F. Surrogates and values beyond 0x10FFFF
        // are not characters.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return std::nullopt;
        // Characters from 0x10000 up need a surrogate pair in UTF-16: U+1F600 counts as 2, the
        // euro sign as 1.
        units += code >= 0x10000 ? 2 : 1;
        i += size;
    }
    return units;
}

// The rules the app's sign-up form checks, checked again before anything costly is done.
void checkSignUpFields(const Account& account, const std::string& password) {
    // This has to come first: the length checks below dereference fieldLength() without looking,
    // which is valid only once each field is known to have a length.
    for (const std::string* field : {&account.email, &account.username, &account.firstName, &account.lastName, &password})
        if (!fieldLength(*field))
            throw HttpError{400, "Fields must be UTF-8 text without control characters"};
    const auto at = account.email.find('@');
    const auto dot = at == std::string::npos ? std::string::npos : account.email.find('.', at + 2);
    // There must be exactly one '@' with something before it, and something after the first dot
    // found: "a@b." has its dot at 3 and a size of 4, so it fails.
    const bool emailForm = at != std::string::npos && at > 0 && account.email.find('@', at + 1) == std::string::npos &&
                           dot != std::string::npos && dot + 1 < account.email.size();
    if (!emailForm)
        throw HttpError{400, "The email address is not valid"};
    for (const std::string* name : {&account.username, &account.firstName, &account.lastName})
        if (name->empty() || *fieldLength(*name) > 50)
            throw HttpError{400, "Names must be 1 to 50 characters long"};
    // Compares single bytes against ASCII ranges, so an accented letter counts towards the length
    // but meets none of the three letter and digit requirements.
    const auto has = [&](char from, char to) { return std::any_of(password.begin(), password.end(), [&](char c) { return c >= from && c <= to; }); };
    // Counted in UTF-16 units like the names, not in bytes: eight two-byte letters make a length
    // of 8, not 16.
    const std::size_t length = *fieldLength(password);
    if (length < 8 || length > 128 || !has('a', 'z') || !has('A', 'Z') || !has('0', '9'))
        throw HttpError{400, "The password does not follow the password rules"};
}

// An outbox record is one line, whatever the address holds.
std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Backslashes are doubled so that the escapes can be told from the text: a line feed is
        // written as \x0a, while those four characters typed out become \\x0a.
        if (c == '\\')
            result += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            result += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xF];
        else
            result += c;
    }
    return result;
}

ordered_json orNull(const std::optional<std::string>& text) {
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

// Picks the fields to show one by one, so the password hash and the roles stay out of the answer.
// The user name goes out as displayName, the key under which putProfile() accepts it.
ordered_json profile(const Account& account) {
    return {{"id", account.id},
            {"email", account.email},
            {"displayName", account.username},
            {"firstName", account.firstName},
            {"lastName", account.lastName},
            {"createdAt", account.createdAt},
            {"updatedAt", account.updatedAt}};
}

// Methods that may carry a body get handlers that read it themselves, so that the cap holds however
// its length is told; the library would otherwise read a chunked body whole first.
void addHandler(httplib::Server& server, std::string_view method, const std::string& pattern,
                httplib::Server::HandlerWithContentReader handler) {
    // Any method name not compared for here is registered as OPTIONS, so a caller that needs a
    // further method must add a branch for it.
    if (method == "GET")
        server.Get(pattern, [handler](const httplib::Request& request, httplib::Response& response) {
            // GET and OPTIONS come without a reader, so an empty one fills the parameter. A
            // handler registered for them must not call it, since calling an empty std::function
            // throws.
            handler(request, response, httplib::ContentReader({}, {}));
        });
    else if (method == "POST")
        server.Post(pattern, std::move(handler));
    else if (method == "PUT")
        server.Put(pattern, std::move(handler));
    else if (method == "PATCH")
        server.Patch(pattern, std::move(handler));
    else if (method == "DELETE")
        server.Delete(pattern, std::move(handler));
    else
        server.Options(pattern, [handler](const httplib::Request& request, httplib::Response& response) {
            handler(request, response, httplib::ContentReader({}, {}));
        });
}

} // namespace

// The signer's secret is read through the parameter, not through _database, so it does not depend
// on the order in which the members are initialised.
Routes::Routes(Database& database, RouteSettings settings)
    : _database(database), _signer(database.jwtSecret()), _settings(std::move(settings)) {}

// The order of registration matters, as the library takes the first pattern that matches: the real
// routes come first, then the 405 answers for their other methods, and last the patterns that
// match any path.
void Routes::configure(httplib::Server& server) {
    struct Route {
        std::string_view method;
        std::string pattern;
        Handler handler;
    };
    // Patterns are regular expressions matched against the whole path. The group in the sessions
    // pattern is what deleteSession() reads as matches[1], and the dot in the appcast path is
    // escaped so that it matches only a dot.
    const Route routes[] = {
        {"POST", "/auth/login", &Routes::login},
        {"POST", "/auth/refresh", &Routes::refresh},
        {"DELETE", "/auth/logout", &Routes::logout},
        {"POST", "/auth/change-password", &Routes::changePassword},
        {"GET", "/auth/sessions", &Routes::listSessions},
        {"DELETE", "/auth/sessions/([^/]+)", &Routes::deleteSession},
        {"POST", "/registration/sign-up", &Routes::signUp},
        {"POST", "/registration/check-user-identifier-exists", &Routes::checkIdentifier},
        {"POST", "/registration/verify-email", &Routes::verifyEmail},
        {"GET", "/user/profile", &Routes::getProfile},
        {"PUT", "/user/profile", &Routes::putProfile},
        {"GET", R"(/appcast\.xml)", &Routes::appcast},
    };
    // Gathers the methods by path first, because a path may have several: /user/profile ends up
    // with GET and PUT, and neither may be given a 405.
    std::map<std::string, std::set<std::string_view>> methodsByPattern;
    for (const Route& route : routes) {
        // The handler and the method are copied into the lambda, since the routes array is gone
        // once configure() returns; the method's text is a literal and outlives it. The lambda
        // also holds this, so the Routes object must live as long as the server handles requests.
        addHandler(server, route.method, route.pattern,
                   [this, handler = route.handler, method = route.method](
                       const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
                       if (method == "GET")
                           run(handler, request, response);
                       else
                           runWithBody(handler, request, response, read);
                   });
        methodsByPattern[route.pattern].insert(route.method);
    }
    // A known path asked with another method is a 405, not a 404.
    for (const auto& [pattern, methods] : methodsByPattern) {
        // The set is sorted, so /user/profile gives "GET, PUT".
        std::string allowed;
        for (std::string_view method : methods)
            allowed += (allowed.empty() ? "" : ", ") + std::string(method);
        // HEAD is left out because the library answers it through the GET handlers.
        for (std::string_view method : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
            if (methods.contains(method))
                continue;
            addHandler(server, method, pattern,
                       [allowed](const httplib::Request&, httplib::Response& response, const httplib::ContentReader&) {
                           response.set_header("Allow", allowed);
                           refuse(response, 405);
                       });
        }
    }
    // Without these the library would read the body of a request to an unknown path before finding
    // that nothing handles it. GET and OPTIONS need no such entry: they get the library's own 404,
    // worded by the error handler below.
    for (std::string_view method : {"POST", "PUT", "PATCH", "DELETE"})
        addHandler(server, method, ".*", [](const httplib::Request&, httplib::Response& response, const httplib::ContentReader&) {
            refuse(response, 404);
        });

    server.set_payload_max_length(maxBodyBytes);
    // Runs before a handler is chosen and before the body is read, so screen() can turn a request
    // away on its headers alone.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The library would compress every answer for a client that accepts it, which costs far
        // more time than sending these small bodies as they are. The request object is not const.
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        return screen(request, response);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // An answer from refuse() has an empty body but a provider. Without the second test its
        // text would be replaced here, and with the provider would go the closing of the
        // connection.
        if (response.body.empty() && !response.content_provider_)
            sendText(response, response.status, reasonPhrase(response.status));
    });
    // What the exception says goes to the console only; the client sees just the general text for
    // 500.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            std::cerr << "corvane-devserver: " << exception.what() << std::endl;
        } catch (...) {
            std::cerr << "corvane-devserver: unknown exception" << std::endl;
        }
        sendText(response, 500, reasonPhrase(500));
    });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The path as it came, still percent-encoded, so that it cannot pose as more of the line.
        const std::string_view target = request.target;
        // The query is cut off, so its contents stay out of the console; a target without '?' is
        // printed whole.
        printLine(printable(request.method) + ' ' + printable(target.substr(0, target.find('?'))) + ' ' +
                  std::to_string(response.status));
    });
}

// Looks at headers only and answers at the first check that fails. The host is checked first, so a
// request meant for another name learns nothing more than 421.
httplib::Server::HandlerResponse Routes::screen(const httplib::Request& request, httplib::Response& response) const {
    if (!namesThisMachine(request.get_header_value("Host"), _port))
        return refuse(response, 421);
    const std::optional<std::uint64_t> length = contentLength(request);
    // contentLength() gives nothing for an absent header too, which is allowed; only a header that
    // is there but unreadable is refused.
    if (request.has_header("Content-Length") && !length)
        return refuse(response, 400);
    if (length && *length > maxBodyBytes)
        return refuse(response, 413);
    // A chunked body tells no length beforehand, so it passes the size check above and is left to
    // the count in runWithBody(). A request without a body needs no type, which lets a bodiless
    // DELETE through.
    const bool carriesBody = (length && *length > 0) || request.has_header("Transfer-Encoding");
    if (carriesBody && !isJson(request.get_header_value("Content-Type")))
        return refuse(response, 415);
    return httplib::Server::HandlerResponse::Unhandled;
}

// The cap counts the bytes as they arrive, after unpacking a compressed body, and stops reading there.
void Routes::runWithBody(Handler handler, const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& read) {
    std::string body;
    bool tooLarge = false;
    // The reader hands over the body piece by piece and stops when the callback returns false.
    const bool whole = read([&](const char* data, std::size_t length) {
        // A body of exactly maxBodyBytes is accepted. The piece that would go beyond it is not
        // stored, so no more than the cap is held in this string.
        tooLarge = body.size() + length > maxBodyBytes;
        if (!tooLarge)
            body.append(data, length);
        return !tooLarge;
    });
    // The reader reports failure both when the callback stopped it and when the body itself could
    // not be read; tooLarge tells 413 from 400. The handler does not run in either case.
    if (!whole) {
        refuse(response, tooLarge ? 413 : 400);
        return;
    }
    // Handlers read request.body as if the library had filled it in.
    const_cast<httplib::Request&>(request).body = std::move(body);
    run(handler, request, response);
}

// HttpError does not derive from std::exception, so it has to be caught here: in the server's
// exception handler it would be logged as unknown and answered with 500. Other exceptions pass
// through to that handler.
void Routes::run(Handler handler, const httplib::Request& request, httplib::Response& response) {
    try {
        (this->*handler)(request, response);
    } catch (const HttpError& error) {
        sendText(response, error.status, error.message);
    }
}

// A token that verifies is not enough: its session must still be active and belong to the account
// the token names. The account is read from the database, not from the token's claims, so callers
// see its current names and password hash. The caller must hold a databaseTurn().
std::optional<Routes::Caller> Routes::holderOf(TokenKind kind, std::string_view token) {
    const std::optional<TokenSubject> subject = _signer.verify(kind, token, nowMs());
    if (!subject)
        return std::nullopt;
    const std::optional<Session> session = _database.activeSession(subject->sessionId);
    if (!session || session->accountId != subject->accountId)
        return std::nullopt;
    std::optional<Account> account = _database.accountById(subject->accountId);
    if (!account)
        return std::nullopt;
    return Caller{std::move(*account), subject->sessionId};
}

// A refresh token is good once. An earlier one of its session coming back means it was copied, and
// the session ends: whoever holds the newest one is signed out too, and must sign in again.
std::optional<Routes::Caller> Routes::refreshHolderOf(std::string_view token) {
    // The token is verified before its id is compared, so only a token that passes verification
    // can end a session below.
    const std::optional<TokenSubject> subject = _signer.verify(TokenKind::Refresh, token, nowMs());
    if (!subject)
        return std::nullopt;
    const std::optional<std::string> current = _database.refreshTokenId(subject->sessionId);
    // Say a session was issued token A and then B: B's id is the one stored, so A coming back
    // differs and the session ends, after which B fails in holderOf(). When no id is stored
    // nothing is revoked, and holderOf() decides.
    if (current && *current != subject->tokenId) {
        if (_database.revokeSession(subject->accountId, subject->sessionId))
            printLine("a used refresh token came back: its session is ended");
        return std::nullopt;
    }
    return holderOf(TokenKind::Refresh, token);
}

// The caller must keep the returned Check until the password has been checked, and call
// succeeded() on it, or it counts as a failure. Call this without holding a databaseTurn(): it may
// block until another check of the same account ends, and in login() that check takes a turn of
// its own first.
PasswordThrottle::Check Routes::admitPasswordCheck(const std::string& account, httplib::Response& response,
                                                   const char* refusal) {
    auto admitted = _throttle.admit(account);
    if (const auto* wait = std::get_if<std::chrono::seconds>(&admitted)) {
        // Set before the throw, and still there afterwards, because sendText() changes only the
        // status and the content.
        response.set_header("Retry-After", std::to_string(wait->count()));
        throw HttpError{429, refusal};
    }
    // A Check can only be moved. The move clears the throttle pointer in the one left behind, so
    // its destruction here does not end the check.
    return std::move(std::get<PasswordThrottle::Check>(admitted));
}

// Counted by the address of the connection. Handlers call this before parsing the body, so
// malformed requests use up the allowance too.
void Routes::admitAtRate(RequestRate& rate, const httplib::Request& request, httplib::Response& response) {
    if (const auto wait = rate.admit(request.remote_addr)) {
        response.set_header("Retry-After", std::to_string(wait->count()));
        throw HttpError{429, "Too many requests; try again later"};
    }
}

// A missing header, another scheme and a token that does not hold all give the same 401. The
// scheme is matched exactly, with its capital letter and one space. The caller must hold a
// databaseTurn().
Routes::Caller Routes::authenticate(const httplib::Request& request) {
    constexpr std::string_view scheme = "Bearer ";
    const std::string header = request.get_header_value("Authorization");
    std::optional<Caller> caller;
    if (header.starts_with(scheme))
        caller = holderOf(TokenKind::Access, std::string_view(header).substr(scheme.size()));
    if (!caller)
        throw HttpError{401, "Unauthorized"};
    return std::move(*caller);
}

void Routes::sendTokens(httplib::Response& response, const Account& account, const std::string& sessionId) {
    // Token times are in whole seconds while the clock gives milliseconds: 1700000000999 becomes
    // 1700000000.
    const std::int64_t now = nowMs() / 1000;
    // The account must have at least one role, as at(0) throws otherwise; signUp() gives each new
    // account one.
    const ordered_json access = {{"exp", now + _settings.accessTtlSeconds},
                                 {"iat", now},
                                 {"sub", account.id},
                                 {"sid", sessionId},
                                 {"email", account.email},
                                 {"preferred_username", account.username},
                                 {"realm_access", {{"roles", account.roles}}},
                                 {"role", account.roles.at(0)}};
    // Each refresh token is good for one refresh: the session keeps the id of the last one issued.
    const std::string refreshId = newId();
    // From this point the session's previous refresh token counts as used, even if the answer does
    // not reach the client.
    _database.setRefreshTokenId(sessionId, refreshId);
    const ordered_json refresh = {{"exp", now + _settings.refreshTtlSeconds},
                                  {"iat", now},
                                  {"sub", account.id},
                                  {"sid", sessionId},
                                  {"jti", refreshId}};
    // The two lifetimes are sent as durations in seconds, unlike the exp claims inside the tokens,
    // which are points in time.
    sendJson(response, 200,
             {{"accessToken", _signer.sign(TokenKind::Access, access)},
              {"expiresIn", _settings.accessTtlSeconds},
              {"refreshExpiresIn", _settings.refreshTtlSeconds},
              {"refreshToken", _signer.sign(TokenKind::Refresh, refresh)},
              {"tokenType", "Bearer"},
              {"notBeforePolicy", 0},
              {"sessionState", sessionId},
              {"scope", "openid profile email"}});
}

// Nothing is mailed: the token is shown on the console and added to the outbox file. appendWhole()
// throws when it cannot write, which in signUp() happens before the commit, so the account is not
// kept.
void Routes::sendVerificationEmail(const std::string& email, const std::string& token) const {
    printLine("verification email to " + printable(email) + ": token " + token);
    appendWhole(_settings.outbox, "to: " + escaped(email) + " token: " + token + "\n");
}

// Checked against when the account is unknown, so that the answer takes as long as for a known one.
const std::string& Routes::unknownAccountHash() {
    // The hash is made at the first sign-in with an unknown name and then reused. Should making it
    // throw, call_once leaves the flag unset and the next caller tries again.
    std::call_once(_unknownAccountHashMade,
                   [this] { _unknownAccountHash = hashing([] { return hashPassword(randomSecret()); }); });
    return _unknownAccountHash;
}

// Works in three steps: look the account up, check the password without a databaseTurn(), then
// take a turn again to confirm the account and open the session. An unknown name, a wrong password
// and an unverified account all get the same 401.
void Routes::login(const httplib::Request& request, httplib::Response& response) {
    const json body = parseObject(request);
    const std::string clientId = requiredText(body, "clientId");
    const std::string login = requiredText(body, "username");
    const std::string password = requiredText(body, "password");
    std::optional<Account> account;
    {
        // The inner scope ends the turn before the wait for the throttle and the slow password
        // check.
        const auto turn = databaseTurn();
        account = _database.accountByLogin(login);
    }
    // Counted per account, whichever of its names is typed.
    PasswordThrottle::Check check =
        admitPasswordCheck(account ? account->id : login, response, "Too many failed sign-ins; try again later");
    const std::string& expected = account ? account->passwordHash : unknownAccountHash();
    const bool matches = hashing([&] { return passwordMatches(expected, password); });
    const auto turn = databaseTurn();
    // The password may have changed while it was being checked.
    const std::optional<Account> current = account ? _database.accountById(account->id) : std::nullopt;
    // The order of the tests matters: account is dereferenced last, and by then current is known
    // to be set, which it can be only if the account was found.
    if (!matches || !current || !current->verified || current->passwordHash != account->passwordHash)
        throw HttpError{401, "Invalid credentials"};
    // Reached only when every condition holds, so a correct password for an unverified account
    // still counts as a failure: after five within a minute the sixth attempt gets 429.
    check.succeeded();
    const UserAgent agent = parseUserAgent(request.get_header_value("User-Agent"));
    const std::int64_t now = nowMs();
    const Session session{
        newId(), account->id, clientId, agent.browser, agent.browserVersion, agent.operatingSystem, now, now};
    _database.insertSession(session);
    sendTokens(response, *account, session.id);
}

void Routes::refresh(const httplib::Request& request, httplib::Response& response) {
    // One turn spans both reading the stored token id and replacing it in sendTokens(), so nothing
    // that takes a turn can come between the two.
    const auto turn = databaseTurn();
    const std::optional<Caller> caller = refreshHolderOf(requiredText(parseObject(request), "refreshToken"));
    if (!caller)
        throw HttpError{401, "Invalid refresh token"};
    _database.touchSession(caller->sessionId, nowMs());
    sendTokens(response, caller->account, caller->sessionId);
}

void Routes::logout(const httplib::Request& request, httplib::Response& response) {
    const auto turn = databaseTurn();
    // An empty body is not parsed, as that would answer 400. No body, no field, null and empty
    // text all lead to the same 403.
    const std::optional<std::string> token =
        request.body.empty() ? std::nullopt : optionalText(parseObject(request), "refreshToken");
    if (!token || token->empty())
        throw HttpError{403, "Missing refresh token"};
    // A refresh token that was already used ends its session here as well, though the answer is
    // then 401.
    const std::optional<Caller> caller = refreshHolderOf(*token);
    if (!caller)
        throw HttpError{401, "Invalid refresh token"};
    _database.revokeSession(caller->account.id, caller->sessionId);
    response.status = 200;
}

void Routes::changePassword(const httplib::Request& request, httplib::Response& response) {
    // The lambda limits the turn to the lookup while letting caller stay const; the turn is over
    // before the throttle wait and the hashing.
    const Caller caller = [&] {
        const auto turn = databaseTurn();
        return authenticate(request);
    }();
    const json body = parseObject(request);
    const std::string current = requiredText(body, "currentPassword");
    const std::string replacement = requiredText(body, "newPassword");
    const std::string confirmation = requiredText(body, "confirmPassword");
    if (replacement.empty())
        throw HttpError{400, "The new password is empty"};
    if (replacement != confirmation)
        throw HttpError{400, "The new password and its confirmation differ"};
    // Uses the account id as login() does, so both share one count: three failed sign-ins and two
    // wrong passwords here reach the limit of five.
    PasswordThrottle::Check check =
        admitPasswordCheck(caller.account.id, response, "Too many wrong passwords; try again later");
    // Throwing destroys the check without succeeded(), and that is what records the failure.
    if (!hashing([&] { return passwordMatches(caller.account.passwordHash, current); }))
        throw HttpError{400, "The current password is wrong"};
    check.succeeded();
    const std::string hash = hashing([&] { return hashPassword(replacement); });
    const auto turn = databaseTurn();
    // Checked again, as the session or the password may have changed while hashing.
    if (authenticate(request).account.passwordHash != caller.account.passwordHash)
        throw HttpError{400, "The current password is wrong"};
    // The other sessions end with the old password; a crash between the two writes must not leave
    // them open under the new one.
    Database::Transaction transaction(_database);
    // The transaction is declared after the turn and so is destroyed before it, on a throw as
    // well: the turn covers it to its end. The caller's own session is kept.
    _database.setPasswordHash(caller.account.id, hash, nowMs());
    _database.revokeOtherSessions(caller.account.id, caller.sessionId);
    transaction.commit();
    response.status = 201;
}

void Routes::listSessions(const httplib::Request& request, httplib::Response& response) {
    const auto turn = databaseTurn();
    const Caller caller = authenticate(request);
    ordered_json sessions = ordered_json::array();
    // A browser or system that was not recognised is sent as null, so each entry has the same
    // keys.
    for (const Session& session : _database.activeSessions(caller.account.id))
        sessions.push_back({{"id", session.id},
                            {"clientType", session.clientId},
                            {"browser", orNull(session.browser)},
                            {"browserVersion", orNull(session.browserVersion)},
                            {"operatingSystem", orNull(session.operatingSystem)},
                            {"start", session.start},
                            {"lastAccess", session.lastAccess}});
    sendJson(response, 200, sessions);
}

void Routes::deleteSession(const httplib::Request& request, httplib::Response& response) {
    const auto turn = databaseTurn();
    const Caller caller = authenticate(request);
    // The session id is looked for under the caller's own account, and a false result gives one
    // 404 whatever the cause. The caller may end the very session it is using.
    if (!_database.revokeSession(caller.account.id, request.matches[1].str()))
        throw HttpError{404, "Session not found"};
    response.status = 200;
}

void Routes::signUp(const httplib::Request& request, httplib::Response& response) {
    // Comes before any parsing or hashing, so a refused sign-up costs little.
    admitAtRate(_signUps, request, response);
    const json body = parseObject(request);
    requiredText(body, "clientId"); // part of the request, though only a sign-in records its client
    const std::int64_t now = nowMs();
    // Members of a braced list are evaluated in order, so the first missing field reported is
    // email, then username, firstName and lastName. The account starts unverified, which login()
    // refuses until verifyEmail() has run, and without a password hash, which is filled in below.
    Account account{newId(),
                    requiredText(body, "email"),
                    requiredText(body, "username"),
                    requiredText(body, "firstName"),
                    requiredText(body, "lastName"),
                    {"VET"},
                    false,
                    {},
                    now,
                    now};
    const std::string password = requiredText(body, "password");
    if (account.email.empty() || account.username.empty() || password.empty())
        throw HttpError{400, "Email, username and password must not be empty"};
    checkSignUpFields(account, password);
    {
        // A first look, so that no hashing is spent on a name already taken; the turn ends with
        // the scope so that it is not held during the hashing.
        const auto turn = databaseTurn();
        refuseTakenIdentifiers(account);
    }
    account.passwordHash = hashing([&] { return hashPassword(password); });
    const auto turn = databaseTurn();
    // Again: another sign-up may have taken them while the password was hashed.
    refuseTakenIdentifiers(account);
    // An account stored without its token, or without the email that carries it, could never be
    // verified, and its address and name would stay taken. The email is written before the commit:
    // should the process die in between, what is left is an email whose token the server refuses.
    Database::Transaction transaction(_database);
    _database.insertAccount(account);
    const std::string token = newVerificationToken();
    _database.insertVerificationToken(token, account.id);
    sendVerificationEmail(account.email, token);
    transaction.commit();
    response.status = 201;
}

// Sign-in takes either, so an email may not be another account's user name, nor the other way round.
void Routes::refuseTakenIdentifiers(const Account& account) {
    // Both are looked up before either is judged, so that a clash on both gets its own message.
    const bool emailTaken = _database.identifierTaken(account.email);
    const bool usernameTaken = _database.identifierTaken(account.username);
    if (emailTaken && usernameTaken)
        throw HttpError{409, "Email and username already exists"};
    if (usernameTaken)
        throw HttpError{409, "Username already exists"};
    if (emailTaken)
        throw HttpError{409, "Email already exists"};
}

// Answers "taken" exactly when sign-up would refuse the name.
void Routes::checkIdentifier(const httplib::Request& request, httplib::Response& response) {
    admitAtRate(_identifierChecks, request, response);
    const json body = parseObject(request);
    const std::string type = requiredText(body, "identifierType");
    const std::string identifier = requiredText(body, "identifier");
    // The type must be one of the two but does not narrow the search: an EMAIL that equals
    // someone's user name is reported as taken as well.
    if (type != "EMAIL" && type != "USERNAME")
        throw HttpError{400, "identifierType must be EMAIL or USERNAME"};
    const auto turn = databaseTurn();
    // The whole body is a bare JSON true or false, with true meaning taken.
    sendJson(response, 200, _database.identifierTaken(identifier));
}

void Routes::verifyEmail(const httplib::Request& request, httplib::Response& response) {
    const std::string token = requiredText(parseObject(request), "verificationToken");
    const auto turn = databaseTurn();
    // A token used up without the account marked verified could never be used again.
    Database::Transaction transaction(_database);
    // An unknown token throws before the commit, so the transaction ends without one.
    const std::optional<std::string> accountId = _database.takeVerificationToken(token);
    if (!accountId)
        throw HttpError{400, "Unknown verification token"};
    _database.markVerified(*accountId);
    transaction.commit();
    sendJson(response, 200, true);
}

void Routes::getProfile(const httplib::Request& request, httplib::Response& response) {
    const auto turn = databaseTurn();
    sendJson(response, 200, profile(authenticate(request).account));
}

// Fields that are absent or null keep their stored value, so a client may send only what it
// changes.
void Routes::putProfile(const httplib::Request& request, httplib::Response& response) {
    const auto turn = databaseTurn();
    Account account = authenticate(request).account;
    const json body = parseObject(request);
    const std::optional<std::string> displayName = optionalText(body, "displayName");
    const std::optional<std::string> firstName = optionalText(body, "firstName");
    const std::optional<std::string> lastName = optionalText(body, "lastName");
    if (displayName) {
        if (displayName->empty())
            throw HttpError{400, "displayName must not be empty"};
        // The caller's own id is passed along so that sending the present name again is not a
        // conflict with oneself.
        if (_database.identifierTaken(*displayName, account.id))
            throw HttpError{409, "Username already exists"};
        account.username = *displayName;
    }
    account.firstName = firstName.value_or(account.firstName);
    account.lastName = lastName.value_or(account.lastName);
    account.updatedAt = nowMs();
    // Access tokens already issued go on carrying the old preferred_username; the next refresh
    // builds its claims from the stored account.
    _database.updateNames(account);
    sendJson(response, 200, profile(account));
}

// Needs no sign-in. The version is put into the XML as it stands, so the setting must not contain
// characters such as '<' or '&'.
void Routes::appcast(const httplib::Request&, httplib::Response& response) {
    const std::string& version = _settings.feedVersion;
    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<rss version=\"2.0\">\n"
                       "  <channel>\n"
                       "    <title>Corvane</title>\n"
                       "    <link>https://corvane.example/</link>\n"
                       "    <description>Corvane releases</description>\n"
                       "    <item>\n";
    feed += "      <title>Corvane " + version + "</title>\n";
    feed += "      <version>" + version + "</version>\n";
    feed += "      <link>https://corvane.example/download</link>\n"
            "    </item>\n"
            "  </channel>\n"
            "</rss>\n";
    response.set_content(feed, "application/rss+xml");
}

} // namespace corvane::devserver
