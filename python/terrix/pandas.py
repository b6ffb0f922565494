"""TERRIX on pandas DataFrames: the columns of ``terrix-data find --batch``
and ``near --batch`` appended to a frame, row for row.

    import pandas as pd, terrix, terrix.pandas
    with terrix.open() as ds:
        out = terrix.pandas.geocode(pd.read_csv("places.csv"), "comune", province="prov", ds=ds)

Each added column holds what the batch output's column holds: twins'
values joined by "|"; a column of numbers (counts, coordinates, populations)
becomes numeric when no row of it holds twins.
"""

from __future__ import annotations

from typing import Any, Callable, List, Optional, Sequence

import pandas as _pd

from . import DataSet, _check_jobs, _columns
from . import open as _open


def _frame(
    df: _pd.DataFrame, names: Sequence[str], columns: Sequence[List[str]], numeric: Sequence[bool]
) -> _pd.DataFrame:
    added = {}
    for name, values, number in zip(names, columns, numeric):
        series = _pd.Series(values, index=df.index, dtype=object)
        if number and not series.str.contains("|", regex=False).any():
            series = _pd.to_numeric(series.replace("", None), errors="coerce")
            known = series.dropna()
            if len(known) and (known == known.round()).all() and not (known.abs() >= 2**53).any():
                series = series.astype("Int64")  # counts and populations, None where unknown
        added[name if name not in df.columns else f"terrix_{name}"] = series
    return _pd.concat([df, _pd.DataFrame(added, index=df.index)], axis=1)


def _with_data(ds: Optional[DataSet], work: Callable[[DataSet], _pd.DataFrame]) -> _pd.DataFrame:
    if ds is not None:
        return work(ds)
    with _open() as opened:
        return work(opened)


def geocode(
    df: _pd.DataFrame,
    column: str,
    province: Optional[str] = None,
    *,
    ds: Optional[DataSet] = None,
    jobs: Optional[int] = None,
    exact: bool = False,
) -> _pd.DataFrame:
    """A new DataFrame: ``df`` with the answer columns of ``find --batch``
    (status, candidates, name, istat, province_code, ..., latitude, longitude,
    population) for the names in ``column``; ``province`` names a column of
    province codes. ``ds`` is an open data set (None: the one the programs
    find, opened for the call). A column whose name ``df`` already has is
    added as ``terrix_<name>``."""
    _check_jobs(jobs)
    names, codes = _columns(df[column].tolist(), None if province is None else df[province].tolist())

    def work(data: DataSet) -> _pd.DataFrame:
        cols, values, numeric = data._handle.geocode_columns(names, codes, exact)
        return _frame(df, cols, values, numeric)

    return _with_data(ds, work)


def near(
    df: _pd.DataFrame,
    lat: str,
    lon: str,
    *,
    ds: Optional[DataSet] = None,
    german: bool = False,
) -> _pd.DataFrame:
    """A new DataFrame: ``df`` with the columns of ``near --batch`` (status,
    rank, distance_km and the comune's columns) for the nearest comune of the
    point in the columns ``lat`` and ``lon`` (decimal degrees); a row whose
    point is missing or out of range gets the status "invalid point"."""

    def number(v: Any) -> Optional[float]:
        try:
            f = float(v)
        except (TypeError, ValueError):
            return None
        return None if f != f else f  # NaN: no point

    lats = [number(v) for v in df[lat].tolist()]
    lons = [number(v) for v in df[lon].tolist()]

    def work(data: DataSet) -> _pd.DataFrame:
        cols, values, numeric = data._handle.near_columns(lats, lons, german)
        return _frame(df, cols, values, numeric)

    return _with_data(ds, work)


__all__ = ["geocode", "near"]
