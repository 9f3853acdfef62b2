#pragma once
// The pictures of a build worked on by a bounded pool of threads: each worker
// initialises COM for itself and takes the next picture when it is done with
// one, so no more pictures are decoded at once than there are workers, and
// the results are handed back in the pictures' order whatever the timing.
#include <atomic>
#include <functional>

// The most workers a build may be given: each holds one photo's decoded
// pixels (a phone's 4032 x 3024 is 36 MB of them, more while it is scaled).
constexpr int kMaxPictureWorkers = 8;
// The most a build takes by itself: four keep a folder of phone photos below
// the memory one whole decode at a time needed (266 MiB against 397), and a
// fifth of its time (eight took 524 MiB, for 7.5 s against 14.2 s).
constexpr int kDefaultPictureWorkers = 4;

// The workers a build uses on this machine: the processors the process may
// run on, at most kDefaultPictureWorkers; the environment variable
// kPictureWorkersVariable, when it holds a number from 1 to
// kMaxPictureWorkers, chooses instead.
constexpr char kPictureWorkersVariable[] = "QUIZ_BUILDER_WORKERS";
int PictureWorkers();

// Runs prepare(k), then work(k) for every k in [0, count): prepare on the
// calling thread in order (it reads the picture), never more than two
// pictures per worker ahead of the work finished, and work on `workers`
// threads; done(k) on the calling thread for 0, 1, 2... in that order, each as
// soon as its work and that of all before it is finished. Once *cancel reads
// true no new picture is prepared; those begun are finished and the call
// returns false without calling done for the rest.
bool RunPictureWorkers(int count, int workers, const std::function<void(int)>& prepare,
                       const std::function<void(int)>& work, const std::function<void(int)>& done,
                       const std::atomic<bool>* cancel);
