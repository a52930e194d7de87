CounterRuns = (CounterRuns or 0) + 1
