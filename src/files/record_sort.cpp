/*
 * Sorts records by one field, either in memory or through the index of a RANDOM store. Both ways
 * build one text key per record with sortKeyFor and let sortedOrder turn the keys into an order of
 * positions. sortRecords then moves the records and their tallies, while sortRandomIndex leaves
 * the data file alone and writes a new index.
 */
#include "files/record_sort.h"

#include <algorithm>
#include <numeric>

#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

std::string sortKeyFor(const FrequencyRecord& record, SortField field, int hits,
                       int signal) {
  switch (field) {
    case SortField::kDescription:
      return upperCase(record.description);
    case SortField::kFrequency:
      return formatFrequency(record.frequency);
    case SortField::kTimestamp:
      return record.stamp;
    case SortField::kComments:
      return upperCase(record.comment.substr(0, 8));
    case SortField::kHits:
      // Keys are compared as text, where a bare "10" would come before "9", so counts pass through
      // formatFrequency first.
      return formatFrequency(numberText(hits), true);
    case SortField::kSignal:
      return formatFrequency(numberText(signal), true);
    case SortField::kMode:
      return std::string(recordModeName(record.mode));
  }
  return "";
}

// Returns positions from 0, not sorted keys. Descending swaps the operands instead of reversing
// the result, so equal keys keep their old order: B, A, B gives 1, 0, 2 ascending and 0, 2, 1
// descending.
std::vector<int> sortedOrder(const std::vector<std::string>& keys,
                             bool descending) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  return order;
}

bool sortRecords(FrequencyFile& file, SortField field, bool descending,
                 const std::function<void(int, int)>& progress) {
  const int n = file.recordCount;
  if (n < 2) {
    return false;
  }
  std::vector<std::string> keys;
  keys.reserve(n);
  for (int k = 1; k <= n; ++k) {
    const RecordTally& t = file.tallyTable[k];
    keys.push_back(
        sortKeyFor(file.slots[k], field, t[kHitCountRow], t[kLastSignalRow]));
    if (progress) {
      progress(k, n);
    }
  }
  std::vector<int> order = sortedOrder(keys, descending);
  // The new order is collected here first, since moving within the slots would overwrite records
  // still to be read.
  std::vector<FrequencyRecord> records(n);
  std::vector<RecordTally> tallies(n);
  int priority = 0;
  for (int i = 0; i < n; ++i) {
    int from = order[i] + 1;
    records[i] = std::move(file.slots[from]);
    tallies[i] = file.tallyTable[from];
    // The priority follows its record: if record 3 sorts to the front, the priority becomes 1.
    if (from == file.priorityRecord) {
      priority = i + 1;
    }
  }
  for (int i = 0; i < n; ++i) {
    file.slots[i + 1] = std::move(records[i]);
    file.tallyTable[i + 1] = tallies[i];
  }
  // A number outside 1..n, such as 0, names no sorted record and is kept.
  if (file.priorityRecord >= 1 && file.priorityRecord <= n) {
    file.priorityRecord = priority;
  }
  return true;
}

void sortRandomIndex(RandomStore& store, FrequencyFile& file, SortField field,
                     bool descending,
                     const std::function<void(int, int)>& progress) {
  if (!openRandomStore(store)) {
    return;
  }
  // Keys are made from the records in .SCN order, whatever the old index
  // said: the new index replaces it.
  store.indexInUse = false;
  const int n = store.recordCount;
  std::vector<std::string> keys;
  keys.reserve(n);
  for (int k = 1; k <= n; ++k) {
    // A failed read leaves an empty slot, and a key is still added, so keys[k - 1] belongs to
    // record k.
    readRandomRecord(store, file, k);
    std::string key;
    // Hits and signal come from the tallies, which are not read here; the keys are then all blank
    // and the records keep file order.
    if (field != SortField::kHits && field != SortField::kSignal) {
      key = sortKeyFor(file.scratchSlot(), field, 0, 0);
    }
    keys.push_back(upperCase(padTo(key, kIndexKeyLength)));
    if (progress) {
      progress(k, n);
    }
  }
  std::vector<int> order = sortedOrder(keys, descending);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(n) * kIndexEntryLength);
  for (int i = 0; i < n; ++i) {
    int r = order[i] + 1;
    auto entry = encodeIndexEntry(r, keys[order[i]]);
    bytes.append(entry.data(), entry.size());
  }
  writeFileAtomic(store.indPath, bytes);
  // Opening again turns the index back on, as it was switched off above for reading.
  openRandomStore(store);
}

}  // namespace tb
