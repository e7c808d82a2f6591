// The engine's run-time choices: registering events on queues, serving a
// queue (which event, which sentence, which sample for each fragment) and
// reporting each chosen sample to the select callback.
//
// A queue holds its events sorted by ascending event priority, a later
// registration after earlier ones of equal priority. It is served from its
// end (highest priority first, newest first among equals); room is made at
// its start. `now` is the engine clock read once at the start of each
// operation. Everything the engine decides is written to its log.
#include <algorithm>
#include <cstring>
#include <vector>

#include "TROV.h"
#include "ZTimer.h"

// Copies the parameters into the event memory, so the caller may reuse params at once. size is in
// bytes. Older events may be discarded to make room, and they stay discarded even if the
// registration then fails. Returns 0 when queued, 1 when refused.
int TROV::registerEvent(unsigned queue, unsigned eventID, const void* params, int size) {
  const int now = getMillisecondTicks();
  writeLog("%010d, Register Event: queue: %d, eventID: %d, numParms: %d\n", now, queue, eventID, size / 4);
  // The array is null until init has run.
  if (queue >= static_cast<unsigned>(kMaxQueues) || !m_pEventPtrs[queue]) {
    TROV_REPORT(this, "regEventPtrs", "TROV queue not initialized");
    return 1;
  }
  if (!m_pControlData || eventID >= cd32(0)) {
    TROV_REPORT(this, "eventID < m_pControlData->numEvents", "Bad eventID");
    return 1;
  }
  const uint32_t ev = eventAt(eventID);
  // The count must match the event's own, since selectSentence later indexes these words by it.
  // params may not be null even for an event without parameters.
  if (size < 0 || !params || static_cast<unsigned>(size / 4) != cd16(ev + 10)) {
    TROV_REPORT(this, "m_pControlData->eventDataPtrArray[eventID]->numParameters == dataSize", "Number of parms mismatch");
    return 1;
  }
  // Each successful killEvent removes one event. It gives false when all that is queued outranks
  // the new event, or when nothing is queued, and the new event is then refused.
  while (m_eventsInBuffer[queue] >= m_maxEvents)
    if (!killEvent(static_cast<int>(queue), static_cast<int>(eventID))) return 1;
  const unsigned words = static_cast<unsigned>(size / 4) + 2;
  uint32_t* block = m_pEventBuffer ? m_pEventBuffer->alloc(words) : nullptr;
  // The event memory is shared by the queues, but only this queue is pruned. One removal may not
  // leave a large enough run of words, so alloc is tried again after each.
  while (!block && m_eventsInBuffer[queue] > 0) {
    writeLog("%010d, Out of event memory, garbage collection...\n", now);
    if (!killEvent(static_cast<int>(queue), static_cast<int>(eventID))) return 1;
    block = m_pEventBuffer->alloc(words);
  }
  if (!block) {
    writeLog("%010d, registerEvent failed: Out of event memory\n", now);
    return 1;
  }
  block[0] = eventID;
  // The deadline is the clock plus the event's lifetime. Registered at 5000 with a lifetime of
  // 2000 it is 7000, and the event is still good at 7000, as the tests ask for a deadline below
  // now.
  block[1] = static_cast<uint32_t>(now) + static_cast<uint32_t>(cd32(ev + 4));
  writeLog("%010d, Parms:\n", now);
  for (unsigned i = 0; i + 2 < words; ++i) {
    // Copied bytewise because params need not be aligned for 32-bit reads.
    std::memcpy(&block[2 + i], static_cast<const uint8_t*>(params) + 4 * i, 4);
    writeLog(" %d\n", static_cast<int>(block[2 + i]));
  }
  const int priority = cd8(ev);
  uint32_t** list = m_pEventPtrs[queue];
  // Passing over equal priorities keeps older events in front. With 1, 3, 3, 5 queued, a new 3
  // goes to slot 3, between the last 3 and the 5.
  int at = 0;
  while (at < m_eventsInBuffer[queue] && cd8(eventAt(list[at][0])) <= priority) ++at;
  // Shifts from the end so that no pointer is overwritten before it has moved. The pruning above
  // has left a free slot.
  for (int i = m_eventsInBuffer[queue]; i > at; --i) list[i] = list[i - 1];
  list[at] = block;
  ++m_eventsInBuffer[queue];
  return 0;
}

// Removes at most one event: the first expired one found, otherwise the one at the start of the
// queue. eventID names the event that wants the room, not the one to remove, and must be a valid
// id, as its priority is read from the control data.
bool TROV::killEvent(int queue, int eventID) {
  if (queue < 0 || queue >= kMaxQueues || !m_pEventPtrs[queue] || m_eventsInBuffer[queue] == 0) return false;
  const int now = getMillisecondTicks();
  uint32_t** list = m_pEventPtrs[queue];
  int& count = m_eventsInBuffer[queue];
  auto removeAt = [&](int i) {
    // Freed before the shift, which overwrites list[i].
    m_pEventBuffer->free(list[i]);
    for (int k = i; k + 1 < count; ++k) list[k] = list[k + 1];
    --count;
  };
  for (int i = 0; i < count; ++i) {
    if (list[i][1] < static_cast<uint32_t>(now)) {
      writeLog("%010d, Killed: Lifetime exceeded: queue: %d, eventID: %d, expired at: %010d\n", now, queue,
               static_cast<int>(list[i][0]), static_cast<int>(list[i][1]));
      removeAt(i);
      return true;
    }
  }
  const int incoming = cd8(eventAt(static_cast<unsigned>(eventID)));
  const int lowest = cd8(eventAt(list[0][0]));
  // Only a strictly lower priority is turned away. Among equals the newcomer wins, and slot 0
  // holds the oldest of the lowest priority.
  if (incoming < lowest) return false;
  writeLog("%010d, Pruned by priority: queue: %d, eventID: %d, priority %d\n", now, queue, static_cast<int>(list[0][0]),
           lowest);
  removeAt(0);
  return true;
}

// Tries the events until one yields a sentence, then tidies the queue. The result is 0 whether or
// not anything was chosen; the callback is what tells the caller.
int TROV::select(unsigned queue, unsigned channel) {
  const int count = queue < m_maxQueues && queue < static_cast<unsigned>(kMaxQueues) ? m_eventsInBuffer[queue] : 0;
  if (count == 0) return 0;
  const int now = getMillisecondTicks();
  writeLog("%010d, select(): queue: %d, channel: %x\n", now, queue, channel);
  ZTimer timer;
  timer.start();
  uint32_t** list = m_pEventPtrs[queue];
  for (int i = count - 1; i >= 0; --i) {
    uint32_t* entry = list[i];
    const unsigned id = entry[0];
    const uint32_t ev = eventAt(id);
    if (entry[1] < static_cast<uint32_t>(now)) {
      writeLog("%010d, Expired: queue: %d, channel: %x, eventID: %d, expired at: %010d\n", now, queue, channel,
               static_cast<int>(id), static_cast<int>(entry[1]));
      m_pEventBuffer->free(entry);
      // Dropped events are only nulled here, so the indices of this loop stay valid. The pass at
      // the end closes the gaps.
      list[i] = nullptr;
      continue;
    }
    const int last = m_lastSelected[id];
    // The interval counts answered events, not time. With interval 3 and a last choice at 10, the
    // event is discarded while the counter is below 13. A negative last skips the test.
    if (last >= 0 && m_eventCounter - last < static_cast<int>(cd8(ev + 1))) {
      writeLog("%010d, Pruned by interval: queue: %d, channel: %x, eventID: %d\n", now, queue, channel,
               static_cast<int>(id));
      m_pEventBuffer->free(entry);
      list[i] = nullptr;
      continue;
    }
    // A percentage test: the draw is 0 to 99, so 100 always passes and 0 never does. Losing the
    // draw discards the event for good.
    if (static_cast<unsigned>(trovRand()) % 100u >= cd8(ev + 2)) {
      writeLog("%010d, Pruned by oftness: queue: %d, channel: %x, eventID: %d\n", now, queue, channel,
               static_cast<int>(id));
      m_pEventBuffer->free(entry);
      list[i] = nullptr;
      continue;
    }
    writeLog("%010d, Trying eventID %d: queue: %d, channel: %x\n", now, static_cast<int>(id), queue, channel);
    // An event whose sentences all fail is not freed here. Unless the flush below takes it, it
    // stays queued and can be tried again on the next call.
    if (selectSentence(queue, channel, id, ev, entry + 2)) {
      m_pEventBuffer->free(entry);
      list[i] = nullptr;
      // Counted before it is stored, so the event's last choice equals the current counter and its
      // interval starts from zero.
      ++m_eventCounter;
      m_lastSelected[id] = m_eventCounter;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!list[i]) continue;
    const unsigned id = list[i][0];
    // A nonzero byte 3 means the event does not outlast this call. That covers events tried
    // without success and those never reached because a higher one was answered.
    if (cd8(eventAt(id) + 3)) {
      writeLog("%010d, Flush queue: %d, eventID: %d\n", now, queue, static_cast<int>(id));
      m_pEventBuffer->free(list[i]);
      list[i] = nullptr;
    }
  }
  int kept = 0;
  // Closes the gaps in place. kept never passes i, so no pointer is lost, and the priority order
  // survives.
  for (int i = 0; i < count; ++i)
    if (list[i]) list[kept++] = list[i];
  m_eventsInBuffer[queue] = kept;
  timer.stop();
  writeLog("Profile Select(): %f\n", static_cast<double>(timer.getElapsedTime()));
  return 0;
}

// Asks the rules once, then draws sentences by weight until one can fill all its fragments.
// Returns 1 after reporting its samples and making its thread the queue's, 0 when no sentence
// could be used. params must hold as many words as the event has parameters.
int TROV::selectSentence(unsigned queue, unsigned channel, unsigned eventID, uint32_t ev, const uint32_t* params) {
  const int now = getMillisecondTicks();
  const unsigned numParams = cd16(ev + 10);
  if (numParams >= 32)
    TROV_REPORT(this, "pEvent->numParameters < 32",
                "Number of event pararameters exceeds bounds of hardcoded rule result array!");
  const unsigned numSentences = cd16(ev + 8);
  if (numSentences == 0) {
    writeLog("%010d, No valid sentence found\n", now);
    return 0;
  }
  // The rule mask.
  const uint32_t rules = cd32(ev + 12);
  // Starts at 1 and changes only through the callback, so without one each parameter that has a
  // rule passes.
  int result = 1;
  uint32_t mask = 0;
  for (unsigned p = 0; p < numParams && p < 32; ++p) {
    const int rule = static_cast<int32_t>(cd32(rules + 4 * p));
    // A negative id means the parameter has no rule: it is not queried and its mask bit stays
    // clear.
    if (rule < 0) continue;
    if (m_pRuleQueryCallback) {
      _t_ruleQueryData q{queue, channel, eventID, rule, static_cast<int>(params[p])};
      result = m_pRuleQueryCallback(&q);
      writeLog("%010d Rule query for event parameter %d returned %d\n", now, p, result);
    } else {
      writeLog("%010d, Rule callback not set!\n", now);
    }
    // Bit p belongs to parameter p: if only 0 and 2 pass, the mask is 5.
    if (result != 0) mask |= 1u << p;
  }
  // The usable sentences and their weights.
  const uint32_t ch = channel == 0 ? 0xFFFFFFFFu : channel;
  const int thread = m_currentThread[queue < static_cast<unsigned>(kMaxQueues) ? queue : 0];
  const uint32_t sentenceArray = cd32(ev + 16);
  // Offsets of the sentences still in the draw; 0 marks one that is out.
  std::vector<uint32_t> candidate(numSentences, 0);
  // The base weight, plus a bonus when the sentence continues the queue's current thread: base 10
  // and bonus 40 give 50. The total, the draw and the removal all have to use this same figure, or
  // the sums would drift apart.
  auto weightOf = [&](uint32_t s) {
    int w = cd8(s);
    if (thread >= 0 && thread == static_cast<int32_t>(cd32(s + 4))) w += static_cast<int32_t>(cd32(s + 8));
    return w;
  };
  long total = 0;
  int count = 0;
  for (unsigned i = 0; i < numSentences; ++i) {
    const uint32_t s = cd32(sentenceArray + 4 * i);
    // Each bit must either be set in the word at 12, which exempts it, or differ between the mask
    // and the word at 16. With 0xFFFFFFFE at 12 and 0 at 16 only bit 0 counts: mask 1 gives all
    // ones and passes, mask 0 gives 0xFFFFFFFE and fails.
    if (((mask ^ cd32(s + 16)) | cd32(s + 12)) != 0xFFFFFFFFu) {
      writeLog("%010d Sentence %d failed rule tests: %08x\n", now, i, mask);
      continue;
    }
    if (cd8(s + 1) == 0) continue;
    // Channels are bit masks and one shared bit is enough. Channel 0 was turned into all ones
    // above, so it matches any sentence whose mask is not empty.
    if ((ch & cd32(s + 20)) == 0) continue;
    candidate[i] = s;
    total += weightOf(s);
    ++count;
  }
  // Each pass either returns or takes one sentence out, so the loop ends. total > 0 also keeps the
  // remainder below from dividing by zero.
  while (count != 0 && total > 0) {
    const long pick = static_cast<long>(static_cast<unsigned long>(static_cast<unsigned>(trovRand())) %
                                        static_cast<unsigned long>(total));
    // Walks the running sum to the first sentence that exceeds the draw. Weights 10 and 30 give
    // draws of 0 to 39: 0 to 9 pick the first, 10 to 39 the second.
    long sum = 0;
    unsigned chosen = numSentences;
    for (unsigned i = 0; i < numSentences; ++i) {
      if (!candidate[i]) continue;
      sum += weightOf(candidate[i]);
      if (pick < sum) {
        chosen = i;
        break;
      }
    }
    if (chosen == numSentences) break;
    const uint32_t s = candidate[chosen];
    const int sThread = static_cast<int32_t>(cd32(s + 4));
    writeLog("%010d, Trying sentence %d, Weight %d, Thread %d\n", now, chosen, cd8(s), thread == sThread ? thread : -1);
    const unsigned numFragments = cd8(s + 1);
    // Choices are collected first and reported only once each fragment has its sample, so a
    // sentence that fails halfway plays nothing and uses up no allowance.
    std::vector<_TROV_sampleRequest> requests(numFragments);
    std::vector<unsigned> listOf(numFragments);
    bool failed = false;
    uint32_t at = s + 24;
    for (unsigned f = 0; f < numFragments && !failed; ++f) {
      const unsigned index = cd32(at), n = cd32(at + 4);
      writeLog("%010d, Trying fragment list %d: numParms: %d\n", now, index, n);
      const uint32_t fl = fragmentListAt(index);
      const uint32_t flChannel = cd32(fl);
      listOf[f] = index;
      if ((ch & flChannel) == 0) {
        writeLog("%010d, Fragment list %d failed: Channel mismatch\n", now, index);
        failed = true;
      } else if (m_fragmentsLeft[index] == 0) {
        // Only 0 blocks a list, since -1 means it has no limit.
        writeLog("%010d, Fragment list %d failed: Max fragments per game exceeded\n", now, index);
        failed = true;
      } else {
        _TROV_fragmentParameter values[32];
        for (unsigned k = 0; k < n && k < 32 && !failed; ++k) {
          // The reference's table maps the list's search levels to the event's parameters. A
          // negative entry becomes value -1, which searchTree takes as matching any key, and rule
          // id -1, which produces no rule update.
          const int index2 = static_cast<int32_t>(cd32(at + 8 + 4 * k));
          if (index2 < 0) {
            values[k] = {-1, -1};
          } else if (static_cast<unsigned>(index2) >= numParams) {
            TROV_REPORT(this, "pFragmentListParameterIndexToEventParameterIndexTable[k] < pEvent->numParameters",
                        "Fragment requesting bad event parm index");
            failed = true;
            break;
          } else {
            values[k] = {static_cast<int>(params[index2]), static_cast<int32_t>(cd32(rules + 4 * index2))};
          }
          writeLog(" FragmentList Parameter Index %d, Event Parameter Index %d, Parameter Value %d, RuleID: %d\n", k,
                   index2, values[k].value, values[k].ruleID);
        }
        if (!failed) {
          // n equals the depth of the list's tree, as checked at attachment, so the search ends
          // exactly on a leaf.
          const int id = selectSample(fl, n, values);
          if (id == -1) {
            writeLog("%010d, Fragment list %d failed: No samples found\n", now, index);
            failed = true;
          } else {
            _TROV_sampleRequest& r = requests[f];
            r.sampleID = id;
            r.numRules = 0;
            // Only parameters that carry a rule are passed on, packed to the front, so numRules
            // can be smaller than n.
            for (unsigned k = 0; k < n && r.numRules < 32; ++k)
              if (values[k].ruleID >= 0) {
                r.ruleUpdateIDs[r.numRules] = values[k].ruleID;
                r.ruleUpdateValues[r.numRules] = values[k].value;
                ++r.numRules;
              }
            // All ones means any channel, which the callback sees as 0, the same convention as
            // this method's own channel argument.
            r.channel = flChannel == 0xFFFFFFFFu ? 0 : flChannel;
            r.pFragmentList = fl;
          }
        }
      }
      // Steps over this reference: 8 bytes for the index and count, then 4 for each parameter.
      at += 8 + 4 * n;
    }
    if (failed) {
      // Takes the failed sentence's weight out, so the rest are drawn in proportion among
      // themselves. If the 30 of 10 and 30 fails, the total drops to 10.
      total -= weightOf(s);
      candidate[chosen] = 0;
      --count;
      continue;
    }
    for (unsigned f = 0; f < numFragments; ++f) {
      _TROV_sampleRequest& r = requests[f];
      select(queue, &r);
      // Bit 0 keeps searchTree from offering the sample again until resetUniqueExclusionTree
      // clears it. Lists with a zero here never mark their samples.
      if (cd16(r.pFragmentList + 4)) sampleEntry(r.sampleID)[5] |= 1;
      // Counts down only from above 0, so the -1 of an unlimited list is left alone.
      if (m_fragmentsLeft[listOf[f]] > 0) --m_fragmentsLeft[listOf[f]];
    }
    // The next sentence chosen on this queue gets its bonus for continuing this thread.
    m_currentThread[queue < static_cast<unsigned>(kMaxQueues) ? queue : 0] = sThread;
    return 1;
  }
  writeLog("%010d, No valid sentence found\n", now);
  return 0;
}

// Reports a given sample directly, without events, rules or lists. The zeroed request has no rule
// updates, and neither the used mark nor an allowance is touched, though the sample's time stamp
// is renewed.
int TROV::select(unsigned queue, unsigned channel, int sampleID) {
  _TROV_sampleRequest r;
  std::memset(&r, 0, sizeof r);
  r.sampleID = sampleID;
  r.channel = channel;
  return select(queue, &r);
}

// Turns a choice into a callback record and stamps the sample. It returns 0 on failure as well as
// success, so the result does not tell whether the callback ran.
int TROV::select(unsigned queue, _TROV_sampleRequest* request) {
  const int now = getMillisecondTicks();
  if (!m_pSampleTableData) {
    TROV_REPORT(this, "m_pSampleTableData", "SampleTableData not set\n");
    return 0;
  }
  if (!m_pCallback) {
    TROV_REPORT(this, "m_pCallback", "Callback not set\n");
    return 0;
  }
  // The end entry's own index is refused, because the size below needs an entry after this one.
  if (request->sampleID < 0 || request->sampleID >= m_numSamples) {
    TROV_REPORT(this, "pSampleRequest->sampleID < m_numSamples", "Bad sampleID\n");
    return 0;
  }
  uint8_t* entry = sampleEntry(request->sampleID);
  _t_callBackData data;
  std::memset(&data, 0, sizeof data);
  data.queue = queue;
  data.channel = request->channel;
  data.sampleID = static_cast<uint32_t>(request->sampleID);
  data.dataType = static_cast<t_TROV_exportTypes>(entry[4]);
  const uint32_t offset = static_cast<uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16) |
                          static_cast<uint32_t>(entry[3]) << 24;
  const uint8_t* next = entry + 12;
  const uint32_t end = static_cast<uint32_t>(next[0] | next[1] << 8 | next[2] << 16) | static_cast<uint32_t>(next[3]) << 24;
  data.dataOffset = offset;
  // Samples lie back to back: offsets 100 and 250 give 150 bytes. The table's end entry serves the
  // last sample.
  data.dataSize = end - offset;
  // Held to 0 to 32, the room in the request's and the record's arrays.
  data.numRules = static_cast<uint32_t>(request->numRules < 0 ? 0 : request->numRules > 32 ? 32 : request->numRules);
  for (uint32_t i = 0; i < data.numRules; ++i) {
    data.ruleUpdateIDs[i] = static_cast<uint32_t>(request->ruleUpdateIDs[i]);
    data.ruleUpdateValues[i] = static_cast<uint32_t>(request->ruleUpdateValues[i]);
  }
  // Stored little-endian like the rest of the table. selectSample sorts by this stamp, so a sample
  // just used falls to the back of the choice.
  for (int i = 0; i < 4; ++i) entry[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(now) >> (8 * i));
  writeLog("%010d, Sample Select: queue: %d, channel: %x, sampleID: %d, dataType: %d, offset: %d, size: %d\n", now,
           queue, data.channel, request->sampleID, static_cast<int>(data.dataType), static_cast<int>(data.dataOffset),
           static_cast<int>(data.dataSize));
  // The record lives on this stack frame, so the callback must copy whatever it needs after
  // returning.
  m_pCallback(&data);
  return 0;
}

// Collects up to kMaxCandidates samples matching the values and picks one at random from the
// longest unused half. Returns the sample id, or -1 when nothing matches or all matches are used
// up.
int TROV::selectSample(uint32_t fl, unsigned numParams, const _TROV_fragmentParameter* values) {
  int found = 0, newestStamp = 0, newestSlot = -1;
  _TROV_sampleIDSortElement candidates[kMaxCandidates];
  searchTree(fl + 20, numParams, values, found, candidates, newestStamp, newestSlot);
  if (found == 0) return -1;
  // Bit 1 marks a sample as collected during one search only. Left set, it would hide the sample
  // from later searches.
  for (int i = 0; i < found; ++i) sampleEntry(candidates[i].sampleID)[5] &= static_cast<uint8_t>(~2);
  std::stable_sort(candidates, candidates + found,
                   [](const _TROV_sampleIDSortElement& a, const _TROV_sampleIDSortElement& b) {
                     return sIDCompare(&a, &b) < 0;
                   });
  // After the sort the oldest stamps come first, so the newer half is left out: 7 candidates give
  // slots 0 to 2. A single candidate makes half 0 and is taken without a draw.
  const int half = found / 2;
  const int slot = half ? static_cast<int>(static_cast<unsigned>(trovRand()) % static_cast<unsigned>(half)) : 0;
  return candidates[slot].sampleID;
}

// Descends one level per value and adds the leaf's samples to the candidates. Recursion handles
// the side branches while the loop follows the last one. The by-reference arguments are shared by
// all branches, so the candidates stay the least recently used ones over the whole search.
void TROV::searchTree(uint32_t node, unsigned remaining, const _TROV_fragmentParameter* values, int& found,
                      _TROV_sampleIDSortElement* candidates, int& newestStamp, int& newestSlot) {
  const int now = getMillisecondTicks();
  unsigned p = 0;
  for (; p < remaining && node; ++p) {
    writeLog("%010d, Searching for parm %d match\n", now, p);
    const uint32_t items = cd32(node);
    const int value = values[p].value;
    // -1 matches any key: all children but the last are searched by recursion with the remaining
    // values, and the loop itself goes on into the last.
    if (value == -1) {
      if (items == 0) {
        node = 0;
        break;
      }
      for (uint32_t i = 0; i + 1 < items; ++i)
        searchTree(cd32(node + 4 + 8 * i + 4), remaining - p - 1, values + p + 1, found, candidates, newestStamp,
                   newestSlot);
      node = cd32(node + 4 + 8 * (items - 1) + 4);
      continue;
    }
    // A first key of -2 is a catch-all branch, searched in addition to the exact match. When the
    // value is itself -2 the binary search finds that branch, so it is skipped here to avoid a
    // second visit.
    if (items > 0 && static_cast<int32_t>(cd32(node + 4)) == -2 && value != -2)
      searchTree(cd32(node + 8), remaining - p - 1, values + p + 1, found, candidates, newestStamp, newestSlot);
    const uint32_t entry = myBinarySearch(node + 4, static_cast<int>(items), value);
    if (!entry) {
      // Offset 0 stands for no match, and p keeps the failing level for the log line below.
      node = 0;
      break;
    }
    node = cd32(entry + 4);
  }
  if (!node || cd32(node) == 0) {
    writeLog("%010d, Parm %d match not found\n", now, p);
    return;
  }
  const uint32_t n = cd32(node);
  // A random starting point keeps samples with equal stamps from always being met in file order.
  // With n 5 and start 3 the order is 3, 4, 0, 1, 2.
  const uint32_t start = static_cast<unsigned>(trovRand()) % n;
  for (uint32_t j = 0; j < n; ++j) {
    const int id = static_cast<int>(cd32(node + 4 + 4 * ((start + j) % n)));
    uint8_t* entry = sampleEntry(id);
    // Already a candidate, reached through another branch; adding it twice would double its
    // chance.
    if (entry[5] & 2) continue;
    if (entry[5] & 1) {
      writeLog("%010d, Sample %d not available because is has been used during this unique game set\n", now, id);
      continue;
    }
    const int stamp = static_cast<int32_t>(static_cast<uint32_t>(entry[8] | entry[9] << 8 | entry[10] << 16) |
                                           static_cast<uint32_t>(entry[11]) << 24);
    if (found < kMaxCandidates) {
      candidates[found] = {id, stamp};
      entry[5] |= 2;
      // Remembers the candidate with the newest stamp, the first to give way once the array is
      // full.
      if (newestSlot < 0 || stamp > newestStamp) {
        newestStamp = stamp;
        newestSlot = found;
      }
      ++found;
    } else if (stamp < newestStamp) {
      // The mark of the displaced sample has to go before its slot is overwritten, since
      // selectSample clears only those still in the array.
      sampleEntry(candidates[newestSlot].sampleID)[5] &= static_cast<uint8_t>(~2);
      candidates[newestSlot] = {id, stamp};
      entry[5] |= 2;
      // The newest one has just been replaced, so the next to give way is found by a fresh scan.
      // If 900 was the newest and 400 came in, the limit falls to the largest stamp left.
      newestSlot = 0;
      for (int k = 1; k < found; ++k)
        if (candidates[k].timeStamp > candidates[newestSlot].timeStamp) newestSlot = k;
      newestStamp = candidates[newestSlot].timeStamp;
    }
  }
}

// Needs the 8-byte entries in ascending order of their signed keys. The range is half open, so a
// count of 0 returns 0 at once. 0 can mean not found because entries begin after a node's count
// and so never lie at offset 0.
uint32_t TROV::myBinarySearch(uint32_t entries, int count, int key) {
  int first = 0, last = count;
  while (first < last) {
    const int mid = first + (last - first) / 2;
    const int k = static_cast<int32_t>(cd32(entries + 8 * static_cast<uint32_t>(mid)));
    if (k == key) return entries + 8 * static_cast<uint32_t>(mid);
    if (k < key)
      first = mid + 1;
    else
      last = mid;
  }
  return 0;
}

// Orders older stamps first. The difference is taken in 64 bits because two 32-bit stamps of
// opposite sign can be too far apart for an int, which would turn the order round.
int TROV::sIDCompare(const void* a, const void* b) {
  const int64_t d = int64_t{static_cast<const _TROV_sampleIDSortElement*>(a)->timeStamp} -
                    static_cast<const _TROV_sampleIDSortElement*>(b)->timeStamp;
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}
