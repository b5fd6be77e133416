// How a report travels: the decoder's signal builds it, its reporting slot
// hands it on, the assembler completes it, the printer prints it, and the
// run ends here when the report says so.
#include "clControlApplication.h"
#include "reportWiring.h"
#include "reportPrinter.h"
#include "runLifecycle.h"

namespace {

template <class Signal, class Slot>
void wire(clControlInterface *interface, Signal signal, clControlApplication *application, Slot slot)
{
    const bool made = connectReport(interface, signal, application, slot);
    Q_ASSERT(made);
    Q_UNUSED(made);
}

} // namespace

void clControlApplication::connectReports()
{
    using I = clControlInterface;
    using A = clControlApplication;
    wire(interface, &I::info, this, &A::onInfo);
    wire(interface, &I::libraryDirectory, this, &A::onLibraryDirectory);
    wire(interface, &I::libraryFile, this, &A::onLibraryFile);
    wire(interface, &I::playlistItem, this, &A::onPlaylistItem);
    wire(interface, &I::playlistBegin, this, &A::onPlaylistBegin);
    wire(interface, &I::playlistEntry, this, &A::onPlaylistEntry);
    wire(interface, &I::playlists, this, &A::onPlaylists);
    wire(interface, &I::matrixProfileItem, this, &A::onMatrixProfileItem);
    wire(interface, &I::matrixProfile, this, &A::onMatrixProfile);
    wire(interface, &I::modesItem, this, &A::onModesItem);
    wire(interface, &I::filtersItem, this, &A::onFiltersItem);
    wire(interface, &I::shapersItem, this, &A::onShapersItem);
    wire(interface, &I::ratesItem, this, &A::onRatesItem);
    wire(interface, &I::volumeRangeResponse, this, &A::onVolumeRangeResponse);
    wire(interface, &I::displayResponse, this, &A::onDisplayResponse);
    wire(interface, &I::transportResponse, this, &A::onTransportResponse);
    wire(interface, &I::stateResponse, this, &A::onStateResponse);
    wire(interface, &I::statusResponse, this, &A::onStatusResponse);
    wire(interface, &I::statusInfo, this, &A::onStatusInfo);
    wire(interface, &I::statusMetadata, this, &A::onStatusMetadata);
    wire(interface, &I::inputsItem, this, &A::onInputsItem);
}

void clControlApplication::hand(Report report)
{
    assembler.add(std::move(report));
}

void clControlApplication::reported(const Report &report)
{
    printer->print(report);
    if (const std::optional<int> end = runEnd(report))
        finish(*end);
}

std::optional<int> clControlApplication::runEnd(const Report &report) const
{
    if (const auto *status = std::get_if<StatusReport>(&report)) {
        if (run->statusEnds(status->state))
            return ExitSuccess;
    } else if (const auto *result = std::get_if<ResultReport>(&report)) {
        // A follower goes on whatever the engine says; only a signal ends it.
        if (!run->reconnects())
            return result->ok() ? ExitSuccess : ExitRejected;
    }
    return std::nullopt;
}
