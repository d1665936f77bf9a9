/*
 * Runs searches one at a time on a worker thread that sleeps until a query lies in a slot with
 * room for one. Search overwrites the slot, raises the generation and interrupts the store; Work
 * takes the query, runs it on its own LibraryStore and hands on the result if its generation is
 * still the latest. The mutex guards the slot, the generation, the stop flag and the store
 * pointer, while the search and the callback run outside it.
 */
#include "library/LibrarySearcher.h"

#include <memory>

// The thread starts here and reads the lock, the flag and the slot at once, so it must stay the
// last member declared.
LibrarySearcher::LibrarySearcher(std::string database, Done done)
    : database_(std::move(database)), done_(std::move(done)), thread_([this] { Work(); }) {}

LibrarySearcher::~LibrarySearcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (store_ != nullptr)
            store_->Interrupt();
    }
    wake_.notify_all();
    thread_.join();
}

uint64_t LibrarySearcher::Search(std::string query) {
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(query);
        generation = ++generation_;
        if (store_ != nullptr)
            store_->Interrupt();
    }
    wake_.notify_all();
    return generation;
}

uint64_t LibrarySearcher::Latest() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void LibrarySearcher::Work() {
    std::unique_ptr<LibraryStore> store;
    for (;;) {
        std::string query;
        uint64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) {
                store_ = nullptr;
                return;
            }
            query = std::move(*pending_);
            pending_.reset();
            generation = generation_;
        }
        std::vector<int64_t> ids;
        std::string error;
        try {
            // Opened at the first query. An opening that throws leaves `store` null, so the next
            // query tries again.
            if (!store)
                store = std::make_unique<LibraryStore>(database_);
            {
                std::lock_guard lock(mutex_);
                store_ = store.get();
                if (generation != generation_ || stopping_)
                    continue; // overtaken already (store_ is set again by the next one)
            }
            ids = store->Search(query);
        } catch (const LibraryError& e) {
            if (e.What() != LibraryError::Kind::Interrupted)
                error = e.what();
        }
        bool last = false;
        {
            std::lock_guard lock(mutex_);
            store_ = nullptr;
            last = generation == generation_ && !stopping_;
        }
        if (last)
            done_(generation, std::move(ids), error);
    }
}
