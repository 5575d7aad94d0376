"""Native signal-processing core of qorm."""
