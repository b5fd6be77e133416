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

private:
    Engine &engine;
    QHash<QString, Handler> handlers;
    QHash<QString, StreamHandler> listings;
};

#endif
