#ifndef EMULATOR_REQUESTDISPATCHER_H
#define EMULATOR_REQUESTDISPATCHER_H

#include "handlers.h"

#include <QHash>

// The protocol: every request element the engine understands, with its handler.
class RequestDispatcher
{
public:
    explicit RequestDispatcher(Engine &engine);

    // The response to one request; an element the engine does not know gets
    // the result "Error" under its own name.
    std::unique_ptr<ResponseStream> dispatch(const Request &request, Session &session);
    // The result "Error" for a document that is no request.
    std::unique_ptr<ResponseStream> refuse(const QString &name, Session &session,
                                           const QString &reason = QString());

private:
    // The connection's first response that the client reads whole carries the
    // session's authentication: decided here, once for each response, and
    // settled when the response is made.
    static ResponseSecurity responseSecurity(Session &session);
    static void sent(Session &session, const ResponseSecurity &security);

    Engine &engine;
    QHash<QString, Handler> handlers;
    QHash<QString, StreamHandler> listings;
};

#endif
