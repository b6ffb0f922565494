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
    """df with the columns appended (df itself stays as it is); a name df
    already has is given as terrix_<name>. columns[i] is an array, or
    (values, missing) for whole numbers."""
    labels = [name if name not in df.columns else f"terrix_{name}" for name in names]

    def column(i: int) -> Any:
        values = columns[i]
        if isinstance(values, tuple):  # whole numbers and where they are missing
            values = _pd.arrays.IntegerArray(*values)
        return values

    if type(df) is _pd.DataFrame and df.columns.is_unique and df.columns.nlevels == 1:
        # One frame of all the columns, none of them copied.
        data = {label: df[label] for label in df.columns}
        for i, label in enumerate(labels):
            data[label] = column(i)
        out = _pd.DataFrame(data, index=df.index, copy=False)
        out.columns.name = df.columns.name
        return out.__finalize__(df)
    out = df.copy(deep=False)
    for i, label in enumerate(labels):
        out[label] = _pd.Series(column(i), index=df.index, copy=False)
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
        labels, columns = data._handle.geocode_columns(names, codes, exact, threads)
        return _frame(df, labels, columns.all(threads))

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
