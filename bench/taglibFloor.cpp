// taglib-floor DIR: the least a library scan can cost. Walks DIR and, for every
// file with an audio extension, does with plain TagLib what the emulator's
// scan asks of it: the tags, the audio properties and the embedded front
// cover. No Qt, no listing, no grouping; prints the file count.
#include <attachedpictureframe.h>
#include <fileref.h>
#include <flacfile.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tpropertymap.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

const std::set<std::string> audioExtensions = {".flac", ".mp3", ".wav", ".ogg", ".m4a", ".aiff", ".aif",
                                               ".opus", ".wv", ".ape"};

std::size_t frontCover(TagLib::File *file)
{
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        for (const TagLib::FLAC::Picture *picture : flac->pictureList())
            return picture->data().size();
    }
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file); mpeg && mpeg->hasID3v2Tag()) {
        for (const TagLib::ID3v2::Frame *frame : mpeg->ID3v2Tag()->frameList("APIC")) {
            if (auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame))
                return picture->picture().size();
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: taglib-floor DIR\n");
        return 2;
    }
    std::size_t files = 0;
    std::size_t bytes = 0; // keeps the work from being optimised away
    for (const auto &entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (!entry.is_regular_file() || audioExtensions.count(entry.path().extension().string()) == 0)
            continue;
        TagLib::FileRef ref(entry.path().c_str(), true, TagLib::AudioProperties::Average);
        if (ref.isNull())
            continue;
        bytes += ref.file()->properties().size();
        if (const TagLib::AudioProperties *audio = ref.file()->audioProperties())
            bytes += std::size_t(audio->lengthInMilliseconds() + audio->sampleRate() + audio->channels());
        bytes += frontCover(ref.file());
        ++files;
    }
    std::printf("%zu files (%zu)\n", files, bytes);
    return 0;
}
