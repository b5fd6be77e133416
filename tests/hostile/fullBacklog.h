#ifndef FULLBACKLOG_H
#define FULLBACKLOG_H

#include <QtGlobal>

// A listening socket on the loopback address whose accept queue is full: the
// kernel drops every further connection request, so a client waits as for an
// engine that is switched off.
class FullBacklog
{
public:
    FullBacklog() = default;
    FullBacklog(const FullBacklog &) = delete;
    FullBacklog &operator=(const FullBacklog &) = delete;
    ~FullBacklog();

    bool open(quint16 port);

private:
    int listener = -1;
    int filler = -1;
};

#endif
