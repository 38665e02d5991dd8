/*
 * Stands in for a disc-burning engine whose answers a test sets through the public fields below.
 * Each call is logged by name through CallLog, and handedOut counts every device, stamp, item and
 * track it creates, so a test can check that each one is released. Handles are the fake's own
 * structs cast to the engine's opaque pointer types, so each must come back through the matching
 * close or free call. Init stores the callbacks that a held drive scan polls. A held burn polls
 * the progress's abort instead, and both give up after 2000 waits of 5 ms.
 */
#pragma once
// A BurnEngine whose answers the test sets; it logs the calls and counts what
// it handed out, so a test sees every release.

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "fakes/CallLog.h"
#include "recording/backup/BurnEngine.h"

namespace fakes {

// The fake's own objects behind the engine's opaque handles.
struct FakeDevice {
    int index;
};
struct FakeStamp {};
struct FakeTrack {
    std::vector<std::string> names;
};

class FakeBurnEngine : public recording::BurnEngine, public CallLog {
public:
    struct DiscItem {
        std::string name;
        std::tm time{};
    };

    bool connectOk = true;
    int initResult = 0;
    // Returned as it stands by every AvailableDrives call, even after a held scan was aborted or
    // ended.
    std::optional<std::vector<std::string>> drives = std::vector<std::string>{"TEST DRIVE"};
    bool openFails = false;
    // Given by DiscInfo for any device handle, null included.
    std::optional<recording::BurnDiscInfo> disc = recording::BurnDiscInfo{1000000, recording::kMediaCd, 0};
    std::vector<DiscItem> discItems;
    int importResult = 0;
    int burnResult = 0;
    std::string refusal;  // the reason given with a refused open or burn
    bool holdUntilAborted = false;  // a burn that runs until it is aborted (at most 10 s)
    bool scanUntilAborted = false;  // a drive scan that asks the idle callback until it aborts (at most 10 s)
    std::atomic<bool> endScan{false};   // ends such a held scan with the drives found
    std::atomic<bool> scanning{false};  // inside a held scan
    int idleAsked = 0;
    std::atomic<bool> burnAborted{false};  // a burn ended by its abort
    int inits = 0;
    // Rises with each object handed out and falls with each one closed or freed, so zero means all
    // are released.
    long handedOut = 0;
    std::vector<std::string> lastTrack;
    recording::BurnCallbacks callbacks;

    bool Connect() override { Add("connect"); return connectOk; }
    void Disconnect() override { Add("disconnect"); }
    int Init(recording::BurnCallbacks c) override {
        ++inits;
        callbacks = std::move(c);
        return initResult;
    }
    // Answers true while any handed-out object is still unreleased.
    bool Done() override { Add("done"); return handedOut != 0; }
    std::optional<std::vector<std::string>> AvailableDrives() override {
        scanning = scanUntilAborted;
        // With scanUntilAborted, asks the idle callback every 5 ms until it answers true, endScan
        // is set or 2000 rounds pass. Without it, the loop never runs.
        for (int i = 0; scanUntilAborted && !endScan && i < 2000; ++i) {
            ++idleAsked;
            if (callbacks.idle && callbacks.idle()) {
                Add("scan aborted");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        scanning = false;
        // The drives come back whether the scan was aborted, ended or ran out of rounds.
        return drives;
    }
    recording::BurnDevice* OpenDevice(int index, recording::DeviceUse use) override {
        Add("open:" + std::to_string(index) + (use == recording::DeviceUse::Check ? ":check" : ":burn"));
        if (openFails)
            return nullptr;
        ++handedOut;
        return reinterpret_cast<recording::BurnDevice*>(new FakeDevice{index});
    }
    void CloseDevice(recording::BurnDevice* device) override {
        if (!device)
            return;
        Add("close");
        delete reinterpret_cast<FakeDevice*>(device);
        --handedOut;
    }
    std::optional<recording::BurnDiscInfo> DiscInfo(recording::BurnDevice*) override { return disc; }
    recording::BurnIsoItem* ImportDataTrack(recording::BurnDevice*, int track, recording::BurnStamp** stamp,
                                            int* result) override {
        Add("import:" + std::to_string(track));
        *stamp = nullptr;
        *result = importResult;
        recording::BurnIsoItem* first = nullptr;
        // Points at the slot the next item goes into: first at first, then at each item's next.
        // This keeps the items in discItems' order.
        recording::BurnIsoItem** link = &first;
        for (const auto& d : discItems) {
            auto* item = CreateIsoItem();
            item->name = d.name;
            item->time = d.time;
            item->reference = true;
            *link = item;
            link = &item->next;
        }
        // A stamp is handed out only with at least one item. An empty discItems returns null and
        // leaves *stamp null.
        if (first) {
            *stamp = reinterpret_cast<recording::BurnStamp*>(new FakeStamp);
            ++handedOut;
        }
        return first;
    }
    recording::BurnIsoItem* CreateIsoItem() override {
        ++handedOut;
        return new recording::BurnIsoItem;
    }
    void FreeIsoItemTree(recording::BurnIsoItem* first) override {
        while (first) {
            auto* next = first->next;
            // Children are freed recursively and siblings in the loop, each node lowering
            // handedOut by one.
            FreeIsoItemTree(first->firstChild);
            delete first;
            --handedOut;
            first = next;
        }
    }
    void FreeStamp(recording::BurnStamp* stamp) override {
        if (!stamp)
            return;
        delete reinterpret_cast<FakeStamp*>(stamp);
        --handedOut;
    }
    recording::BurnTrack* CreateIsoTrack(const recording::BurnIsoItem* first, const std::string& volume) override {
        auto* track = new FakeTrack;
        // Only the top-level chain is named, not children. An item A taken from /x becomes A(/x),
        // and one read from the disc becomes A(disc).
        for (auto* item = first; item; item = item->next)
            track->names.push_back(item->name + (item->reference ? "(disc)" : "(" + item->sourcePath + ")"));
        lastTrack = track->names;
        Add("track:" + volume);
        ++handedOut;
        return reinterpret_cast<recording::BurnTrack*>(track);
    }
    void FreeIsoTrack(recording::BurnTrack* track) override {
        if (!track)
            return;
        delete reinterpret_cast<FakeTrack*>(track);
        --handedOut;
    }
    int Burn(recording::BurnDevice*, const recording::BurnWriteRecord& record, int flags,
             const recording::BurnProgress& progress) override {
        Add("burn:" + std::to_string(flags) + (record.stamp ? ":stamp" : ":nostamp"));
        // Progress 50 is reported once, before any waiting.
        progress.progress(50);
        for (int i = 0; holdUntilAborted && i < 2000 && !progress.aborted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Checked again after the loop, so an abort that is already set makes even an unheld burn
        // return kBurnAborted.
        if (progress.aborted()) {
            burnAborted = true;
            return recording::kBurnAborted;
        }
        return burnResult;
    }
    std::string ErrorLog() override { return {}; }
    std::string RefusalReason() override { return refusal; }
    void ClearErrors() override {}
};

}  // namespace fakes
