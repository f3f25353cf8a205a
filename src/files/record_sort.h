#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/frequency_file.h"
#include "files/random_store.h"

namespace tb {

/// Fields a frequency file can be sorted by, as the sort menu numbers them.
enum class SortField {
  kDescription = 1,
  kFrequency = 2,
  kTimestamp = 3,
  kComments = 4,
  kHits = 5,
  kSignal = 6,
  kMode = 7,
};

/// The key text of a record for a field: texts compare as bytes, so numbers
/// are given in fixed-width form (frequency zero-filled, hits and signal as
/// three integer digits).
std::string sortKeyFor(const FrequencyRecord& record, SortField field, int hits,
                       int signal);

/// The order that sorts `keys`: positions (0-based) in their new order.
/// Stable, so equal keys keep their order in either direction.
std::vector<int> sortedOrder(const std::vector<std::string>& keys,
                             bool descending);

/// Sorts records 1..recordCount by a field. Every record takes its tally
/// cells with it, and the priority channel stays the same channel. Returns
/// false when there was nothing to sort (fewer than two records).
bool sortRecords(FrequencyFile& file, SortField field, bool descending,
                 const std::function<void(int, int)>& progress = {});

/// Sorts a RANDOM store by writing a new index: entry k names the .SCN
/// record at list position k, with the field's key (8 characters) after
/// it; keys compare upper-cased. The records stay where they are. The index
/// file is replaced atomically and is in use afterwards. Hits and signal
/// give empty keys (their tallies are not kept with a store). Throws
/// ProgramError when the index cannot be written.
void sortRandomIndex(RandomStore& store, FrequencyFile& file, SortField field,
                     bool descending,
                     const std::function<void(int, int)>& progress = {});

}  // namespace tb
