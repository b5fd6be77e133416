#ifndef BATCHEDOUTPUTAPPLICATION_H
#define BATCHEDOUTPUTAPPLICATION_H

#include <QCoreApplication>

// The front end's core application: the lines printed while the bytes of one
// read from a socket are decoded leave together when the read is done, so a
// listing leaves in large writes while a line that arrives alone still
// appears at once.
class BatchedOutputApplication : public QCoreApplication
{
public:
    BatchedOutputApplication(int &argc, char **argv) : QCoreApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override;
};

#endif
