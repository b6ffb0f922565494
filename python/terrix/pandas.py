"""TERRIX on pandas DataFrames: the columns of ``terrix-data find --batch``
and ``near --batch`` appended to a frame, row for row.

    import pandas as pd, terrix, terrix.pandas
    with terrix.open() as ds:
        out = terrix.pandas.geocode(pd.read_csv("places.csv"), "comune", province="prov", ds=ds)

Each added column holds what the batch output's column holds: twins'
values joined by "|"; a column of numbers (counts, coordinates, populations)
is numeric (float64, or Int64 for whole numbers; missing values NaN or <NA>)
unless a row of it joins twins' values.
"""

from __future__ import annotations

from typing import Any, Callable, Optional, Sequence

import pandas as _pd

from . import DataSet, _check_jobs
from . import open as _open


def _frame(df: _pd.DataFrame, names: Sequence[str], columns: Sequence[Any]) -> _pd.DataFrame:
    out = df.copy(deep=False)  # df itself stays as it is
    for name, values in zip(names, columns):
        if isinstance(values, tuple):  # whole numbers and where they are missing
            values = _pd.arrays.IntegerArray(*values)
        series = _pd.Series(values, index=df.index, copy=False)
        out[name if name not in df.columns else f"terrix_{name}"] = series
    return out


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
    names = df[column].tolist()
    codes = None if province is None else df[province].tolist()

    def work(data: DataSet) -> _pd.DataFrame:
        threads = 0 if jobs is None else int(jobs)
        return _frame(df, *data._handle.geocode_columns(names, codes, exact, threads))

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
        return _frame(df, *data._handle.near_columns(lats, lons, german))

    return _with_data(ds, work)


__all__ = ["geocode", "near"]
