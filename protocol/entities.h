#ifndef PROTOCOL_ENTITIES_H
#define PROTOCOL_ENTITIES_H

#include <QString>

// Some attribute values carry a second level of entity escaping on top of the
// XML writer's own: the engine escapes them once more, the client undoes that
// after its XML reader.
namespace protocol {

// Writes the five characters & < > " ' as their entities.
QString escapeEntities(const QString &text);

// Replaces the five entities in the order &lt; &gt; &amp; &quot; &apos;, each
// over the whole text. The order matters: "&amp;quot;" becomes a quotation
// mark, "&amp;lt;" stays "&lt;".
QString unescapeEntities(const QString &text);

} // namespace protocol

#endif
