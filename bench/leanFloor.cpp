// The least a listing can cost on a standard streaming XML parser: a plain
// socket, the response fed to the parser as it arrives, every item's line
// formatted with printf into a buffered standard error (where the client
// prints its lines). No Qt, no signals, no escaping of control characters.
// Built twice: on expat (lean-floor) and on libxml2's SAX2 push parser
// (lean-floor-libxml2).
//   lean-floor REQUEST_LINE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef LEAN_FLOOR_LIBXML2
#include <libxml/parser.h>
#else
#include <expat.h>
#endif

namespace {

constexpr unsigned short controlPort = 4321;
constexpr size_t readBytes = 64 * 1024;

int depth = 0;
bool finished = false;

#ifdef LEAN_FLOOR_LIBXML2
// SAX2 hands attributes as (name, prefix, URI, value, end) with unterminated values.
struct Attributes
{
    const unsigned char **a;
    int count;
    std::string get(const char *name) const
    {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(reinterpret_cast<const char *>(a[5 * i]), name) == 0)
                return std::string(reinterpret_cast<const char *>(a[5 * i + 3]),
                                   size_t(a[5 * i + 4] - a[5 * i + 3]));
        return std::string();
    }
};
#else
struct Attributes
{
    const char **a;
    std::string get(const char *name) const
    {
        for (const char **p = a; *p; p += 2)
            if (std::strcmp(*p, name) == 0)
                return std::string(p[1]);
        return std::string();
    }
};
#endif

unsigned number(const Attributes &a, const char *name)
{
    return unsigned(std::strtoul(a.get(name).c_str(), nullptr, 10));
}

void element(const char *name, const Attributes &a)
{
    ++depth;
    if (std::strcmp(name, "LibraryDirectory") == 0) {
        std::fprintf(stderr, "directory %s [%s]:\n\t%s/%s/%s/%s/%s/%s (%u/%u/%u/%u) \"%s\"\n",
                     a.get("path").c_str(), a.get("hash").c_str(), a.get("artist").c_str(),
                     a.get("composer").c_str(), a.get("performer").c_str(), a.get("album").c_str(),
                     a.get("genre").c_str(), a.get("date").c_str(), number(a, "rate"),
                     number(a, "bits"), number(a, "channels"), number(a, "bitrate"),
                     a.get("cover").c_str());
    } else if (std::strcmp(name, "LibraryFile") == 0) {
        std::fprintf(stderr, "\tfile \"%s\" [%s] (%u):\n\t\t%s/%s/%s/%s/%s/%s (%f) \"%s\"\n",
                     a.get("name").c_str(), a.get("hash").c_str(), number(a, "number"),
                     a.get("song").c_str(), a.get("artist").c_str(), a.get("composer").c_str(),
                     a.get("performer").c_str(), a.get("genre").c_str(), a.get("date").c_str(),
                     std::strtod(a.get("length").c_str(), nullptr), a.get("cover").c_str());
    } else if (std::strcmp(name, "PlaylistItem") == 0) {
        std::fprintf(stderr, "[%u] (%u/%u/%u/%u) %s {%s}\n\t%s/%s/%s/%s/%s %.3f (%d) \"%s\"\n",
                     number(a, "index"), number(a, "rate"), number(a, "bits"),
                     number(a, "channels"), number(a, "bitrate"), a.get("uri").c_str(),
                     a.get("mime").c_str(), a.get("artist").c_str(), a.get("composer").c_str(),
                     a.get("performer").c_str(), a.get("album").c_str(), a.get("song").c_str(),
                     std::strtod(a.get("length").c_str(), nullptr), 0, a.get("cover").c_str());
    }
}

void elementEnd()
{
    if (--depth == 0)
        finished = true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 1;
    static char outputBuffer[64 * 1024];
    std::setvbuf(stderr, outputBuffer, _IOFBF, sizeof outputBuffer);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(controlPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 2;
    const std::string request = std::string(argv[1]) + '\n';
    if (::write(fd, request.data(), request.size()) != ssize_t(request.size()))
        return 2;

#ifdef LEAN_FLOOR_LIBXML2
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void *, const xmlChar *name, const xmlChar *, const xmlChar *, int,
                            const xmlChar **, int count, int, const xmlChar **attributes) {
        element(reinterpret_cast<const char *>(name), Attributes{attributes, count});
    };
    sax.endElementNs = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
        elementEnd();
        if (finished)
            xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    };
    // Without user data, the handlers receive the parser context.
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    xmlCtxtUseOptions(parser, XML_PARSE_NONET);
#else
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetStartElementHandler(parser, [](void *, const XML_Char *name, const XML_Char **attributes) {
        element(name, Attributes{attributes});
    });
    XML_SetEndElementHandler(parser, [](void *context, const XML_Char *) {
        elementEnd();
        if (finished)
            XML_StopParser(static_cast<XML_Parser>(context), XML_FALSE);
    });
    XML_UseParserAsHandlerArg(parser);
#endif

    static char bytes[readBytes];
    int status = 0;
    while (!finished) {
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got <= 0) {
            status = 2;
            break;
        }
#ifdef LEAN_FLOOR_LIBXML2
        if (xmlParseChunk(parser, bytes, int(got), 0) != 0 && !finished) {
            std::fprintf(stderr, "error: %s", xmlCtxtGetLastError(parser)->message);
            status = 2;
            break;
        }
#else
        if (XML_Parse(parser, bytes, int(got), XML_FALSE) == XML_STATUS_ERROR && !finished) {
            std::fprintf(stderr, "error: %s\n", XML_ErrorString(XML_GetErrorCode(parser)));
            status = 2;
            break;
        }
#endif
    }
    std::fflush(stderr);
    ::close(fd);
    return status;
}
