#include "FuzzSupport.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace velmorant::fuzz {

void fail(const char *promise, const QString &detail)
{
    std::fprintf(stderr, "\n*** broken promise: %s\n%s\n", promise, detail.toUtf8().constData());
    std::abort();
}

} // namespace velmorant::fuzz

namespace {

// The decoders log what they reject; at millions of inputs a second that is only noise.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}
