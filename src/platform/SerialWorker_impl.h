#pragma once
// Implementation of SerialWorker::run (template), provided with the worker.
